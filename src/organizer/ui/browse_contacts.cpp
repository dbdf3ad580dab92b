#include "organizer/ui/browse_contacts.h"

#include <QPushButton>

#include "organizer/contact_form.h"
#include "organizer/contact_list.h"
#include "organizer/ui/browse_contact_categories.h"
#include "ports/runtime.h"
#include "shell/ui/qt_text.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {
constexpr const char* kHelpTopic = "organizer#contacts";

std::string declared(std::string_view table) { return std::string(findTable(table)->declaredName); }
}  // namespace

BrowseContacts* BrowseContacts::create(Runtime& runtime, std::filesystem::path positionIni, QWidget* parent) {
    auto* window = new BrowseContacts(runtime, std::move(positionIni), parent);
    if (!window->model()) {
        delete window;
        return nullptr;
    }
    return window;
}

BrowseContacts::BrowseContacts(Runtime& runtime, std::filesystem::path positionIni, QWidget* parent)
    : ListWindow(runtime, positionIni, parent),
      m_runtime(runtime),
      m_positionIni(std::move(positionIni)),
      m_table(contactLayout(), declared("Contact")),
      m_categories(contactCategoriesLayout(), declared("ContactCategories")),
      m_categoriesUse(std::make_unique<TableUse>(m_categories, runtime)),
      m_reporter(runtime) {
    if (!m_categoriesUse->open()) return;
    m_use = std::make_unique<TableUse>(m_table, runtime);
    if (!m_use->open()) return;
    ListWindowSetup setup;
    setup.procedure = ContactList::kProcedure;
    setup.caption = ContactList::kCaption;
    setup.helpTopic = kHelpTopic;
    setup.minWidth = ContactList::kMinWidth;
    setup.minHeight = ContactList::kMinHeight;
    build(std::make_unique<ListController>(m_table, ContactList::design(), m_reporter), std::move(setup));
    button(ContactList::kCopy)->setToolTip(qs(ContactList::kCopyHint));
    m_picker = [this]() { return SelectContactCategories::pick(m_runtime, m_positionIni, this); };
}

BrowseContacts::~BrowseContacts() { delete m_form; }

void BrowseContacts::runInsert(ContactRecord prepared) {
    if (controller().tab() == ContactList::kCategoryTab) prepared.contactCategory = m_picked;
    runForm(FormMode::Insert, 0,
            std::make_unique<ContactForm>(FormMode::Insert, 0, std::move(prepared), m_runtime, m_lastSaved), m_form);
}

void BrowseContacts::openForm(FormMode mode, std::int64_t recordNumber) {
    if (mode == FormMode::Insert) {
        runInsert(ContactRecord{});
        return;
    }
    runForm(mode, recordNumber,
            std::make_unique<ContactForm>(mode, recordNumber, ContactRecord{}, m_runtime, m_lastSaved), m_form);
}

void BrowseContacts::otherButton(int id) {
    switch (id) {
        case ContactList::kCopyId:
            // The new contact starts as the highlighted one, notes and all; the form numbers it.
            if (controller().rereadHighlighted()) runInsert(m_table.record());
            return;
        case ContactList::kClipboardId:
            if (controller().rereadHighlighted())
                m_runtime.setClipboardText(ContactList::clipboardText(m_table.record()));
            return;
        case ContactList::kPickId:
            if (const auto picked = m_picker()) {
                m_picked = picked->contactCategory;
                ContactList::pickCategory(controller(), m_picked);
            }
            return;
        case ContactList::kCloseId:
            close();
            return;
    }
}

}  // namespace cm
