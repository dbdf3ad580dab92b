#include "organizer/ui/browse_contact_categories.h"

#include <QEventLoop>

#include "organizer/contact_category_form.h"
#include "organizer/contact_category_list.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {
constexpr const char* kHelpTopic = "organizer#contact-categories";
constexpr int kLines = 12;

std::string contactCategoriesName() { return std::string(findTable("ContactCategories")->declaredName); }
}  // namespace

BrowseContactCategories* BrowseContactCategories::create(Runtime& runtime, std::filesystem::path positionIni,
                                                         QWidget* parent) {
    auto* window = new BrowseContactCategories(runtime, std::move(positionIni), parent);
    if (!window->model()) {
        delete window;
        return nullptr;
    }
    return window;
}

BrowseContactCategories::BrowseContactCategories(Runtime& runtime, std::filesystem::path positionIni, QWidget* parent)
    : ListWindow(runtime, positionIni, parent),
      m_runtime(runtime),
      m_table(contactCategoriesLayout(), contactCategoriesName()),
      m_use(std::make_unique<TableUse>(m_table, runtime)),
      m_reporter(runtime) {
    if (!m_use->open()) return;
    ListWindowSetup setup;
    setup.procedure = ContactCategoryList::kBrowseProcedure;
    setup.caption = ContactCategoryList::kBrowseCaption;
    setup.helpTopic = kHelpTopic;
    setup.lines = kLines;
    build(std::make_unique<ListController>(m_table, ContactCategoryList::browseDesign(), m_reporter), std::move(setup));
}

BrowseContactCategories::~BrowseContactCategories() { delete m_form; }

void BrowseContactCategories::openForm(FormMode mode, std::int64_t recordNumber) {
    runForm(mode, recordNumber, std::make_unique<ContactCategoryForm>(mode, recordNumber, m_runtime, m_lastSaved),
            m_form);
}

void BrowseContactCategories::otherButton(int id) {
    if (id == ContactCategoryList::kCloseId) close();
}

SelectContactCategories* SelectContactCategories::create(Runtime& runtime, std::filesystem::path positionIni,
                                                         bool selecting, QWidget* parent) {
    auto* window = new SelectContactCategories(runtime, std::move(positionIni), selecting, parent);
    if (!window->model()) {
        delete window;
        return nullptr;
    }
    return window;
}

SelectContactCategories::SelectContactCategories(Runtime& runtime, std::filesystem::path positionIni, bool selecting,
                                                 QWidget* parent)
    : ListWindow(runtime, std::move(positionIni), parent),
      m_table(contactCategoriesLayout(), contactCategoriesName()),
      m_use(std::make_unique<TableUse>(m_table, runtime)),
      m_reporter(runtime) {
    if (!m_use->open()) return;
    ListWindowSetup setup;
    setup.procedure = ContactCategoryList::kSelectProcedure;
    setup.caption = ContactCategoryList::kSelectCaption;
    setup.helpTopic = kHelpTopic;
    setup.lines = kLines;
    build(std::make_unique<ListController>(m_table, ContactCategoryList::selectDesign(), m_reporter), std::move(setup));
    controller().setButtonAllowed(ContactCategoryList::kSelect, selecting);
}

SelectContactCategories::~SelectContactCategories() = default;

void SelectContactCategories::otherButton(int id) {
    if (id == ContactCategoryList::kSelectId) {
        m_picked = ContactCategoryList::pick(controller(), m_table);
        if (!m_picked) return;
    }
    close();
}

std::optional<ContactCategoryRecord> SelectContactCategories::pick(Runtime& runtime, std::filesystem::path positionIni,
                                                                   QWidget* parent) {
    std::unique_ptr<SelectContactCategories> window(create(runtime, std::move(positionIni), true, parent));
    if (!window) return std::nullopt;
    window->showAndWait(parent);
    return window->picked();
}

}  // namespace cm
