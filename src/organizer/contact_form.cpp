#include "organizer/contact_form.h"

#include "base/case_fold.h"
#include "base/fixed_text.h"
#include "ports/runtime.h"
#include "store/identifier_assigner.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {

constexpr int kWarnRetrievalError = 35;

std::string declared(std::string_view table) { return std::string(findTable(table)->declaredName); }

struct FieldInfo {
    std::string_view label;
    int width;
    std::string ContactRecord::*member;
};

constexpr FieldInfo kFieldInfo[] = {
    {"&Last Name:", 30, &ContactRecord::lastName},
    {"&First Name:", 20, &ContactRecord::firstName},
    {"Address Line 1:", 30, &ContactRecord::addressLine1},
    {"Address Line 2:", 30, &ContactRecord::addressLine2},
    {"&Address Line 3:", 30, &ContactRecord::addressLine3},
    {"&Postal Code:", 10, &ContactRecord::postalCode},
    {"&Work/Day Phone:", 20, &ContactRecord::workdayPhone},
    {"&Home/Evening Phone:", 20, &ContactRecord::homeEveningPhone},
    {"&Fax:", 20, &ContactRecord::fax},
    {"&Other Phone:", 20, &ContactRecord::otherPhone},
    {"&Email:", 40, &ContactRecord::email},
    {"&Web Site:", 60, &ContactRecord::webSite},
    {"Contact Category:", 20, &ContactRecord::contactCategory},
};

}  // namespace

std::string_view ContactForm::label(Field field) { return kFieldInfo[index(field)].label; }
int ContactForm::width(Field field) { return kFieldInfo[index(field)].width; }
std::string ContactRecord::*ContactForm::member(Field field) { return kFieldInfo[index(field)].member; }

ContactForm::ContactForm(FormMode mode, std::int64_t recordNumber, ContactRecord prepared, Runtime& runtime,
                         std::optional<ContactRecord>& lastSaved)
    : m_mode(mode),
      m_recordNumber(recordNumber),
      m_prepared(std::move(prepared)),
      m_runtime(runtime),
      m_lastSaved(lastSaved),
      m_table(contactLayout(), declared("Contact")),
      m_categoryTable(contactCategoriesLayout(), declared("ContactCategories")),
      m_reporter(runtime) {}

ContactForm::~ContactForm() = default;

bool ContactForm::open() {
    m_use = std::make_unique<TableUse>(m_table, m_runtime);
    if (!m_use->open()) return false;
    if (m_mode == FormMode::Insert) {
        m_table.clear();
        m_table.record() = m_prepared;
        m_table.record().clientId = 0;
    } else if (!readFormRecord(m_table, m_recordNumber, m_reporter)) {
        return false;
    }
    FormSave::Options options;
    options.notice = OtherStationNotice::ChangesShown;
    if (m_mode == FormMode::Insert) options.numberingKey = IdentifierAssigner::kContactKey;
    m_save = std::make_unique<FormSave>(m_table, m_mode, m_reporter, options);
    if (m_mode == FormMode::Delete) return m_save->open() == OpenOutcome::Ready;

    if (!readCategories()) return false;
    if (m_categories.empty()) m_table.record().contactCategory.clear();
    if (m_save->open() != OpenOutcome::Ready) return false;
    loadTexts(m_table.record());
    return true;
}

bool ContactForm::readCategories() {
    if (!m_categoryUse) {
        m_categoryUse = std::make_unique<TableUse>(m_categoryTable, m_runtime);
        if (!m_categoryUse->open()) return false;
    }
    m_categories.clear();
    int code = m_categoryTable.set(keyPlace(ContactCategoryKey::ContactCategory));
    while (code == StoreCode::kOk && (code = m_categoryTable.next()) == StoreCode::kOk)
        m_categories.push_back(m_categoryTable.record().contactCategory);
    if (code != StoreCode::kNoRecord) {
        m_reporter.show(kWarnRetrievalError, m_categoryTable.layout().table, {}, m_categoryTable.lastError());
        return false;
    }
    return true;
}

std::string_view ContactForm::caption() const {
    return m_mode == FormMode::Insert   ? kInsertCaption
           : m_mode == FormMode::Change ? kChangeCaption
                                        : std::string_view();
}

void ContactForm::loadTexts(const ContactRecord& record) {
    for (int i = 0; i < kFields; ++i) {
        const auto f = static_cast<Field>(i);
        m_texts[index(f)] = record.*member(f);
    }
    m_notes = record.notes;
}

bool ContactForm::ditto(Field field) {
    if (!m_lastSaved) return false;
    m_texts[index(field)] = (*m_lastSaved).*member(field);
    return true;
}

std::optional<std::string> ContactForm::listedCategory(std::string_view name) const {
    // A contact need not have a category.
    if (FixedText::trimTrailingBlanks(name).empty()) return std::string();
    for (const std::string& c : m_categories)
        if (CaseFold::equal(c, name)) return c;
    return std::nullopt;
}

bool ContactForm::acceptCategory() {
    std::string& typed = m_texts[index(Field::ContactCategory)];
    if (auto listed = listedCategory(typed)) {
        typed = *listed;
        return true;
    }
    MessageBoxRequest box;
    box.text = kAddCategoryQuestion;
    box.title = kCategoryNotFoundTitle;
    box.icon = MessageIcon::Question;
    box.buttons = kButtonYes | kButtonNo;
    box.owner = Owner::Window;
    if (m_runtime.messageBox(box) != Button::Yes || !m_addCategory || !m_addCategory(typed)) return false;
    if (!readCategories()) return false;
    if (auto listed = listedCategory(typed)) {
        typed = *listed;
        return true;
    }
    return false;
}

SaveOutcome ContactForm::ok() {
    m_badField.reset();
    if (!m_save) return SaveOutcome::Cancelled;
    if (m_mode == FormMode::Delete) return m_save->save();

    if (!acceptCategory()) {
        m_badField = Field::ContactCategory;
        return SaveOutcome::StayInForm;
    }
    ContactRecord entered = m_table.record();
    for (int i = 0; i < kFields; ++i) {
        const auto f = static_cast<Field>(i);
        entered.*member(f) = FixedText::stored(text(f), static_cast<std::size_t>(width(f)));
    }
    entered.notes = FixedText::cut(m_notes, kNotesSize);
    m_table.record() = entered;
    const SaveOutcome outcome = m_save->save();
    if (outcome == SaveOutcome::Saved) {
        m_lastSaved = m_table.record();
    } else if (outcome == SaveOutcome::StayInForm && m_mode == FormMode::Insert) {
        m_badField = Field::LastName;
    } else if (outcome == SaveOutcome::StayInForm && !(m_table.record() == entered)) {
        // Another station's version was loaded: the user's own values stay one Ctrl+` away.
        m_lastSaved = entered;
        loadTexts(m_table.record());
    }
    return outcome;
}

SaveOutcome ContactForm::cancel() { return m_save ? m_save->cancel() : SaveOutcome::Cancelled; }

}  // namespace cm
