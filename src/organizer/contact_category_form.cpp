#include "organizer/contact_category_form.h"

#include "base/fixed_text.h"
#include "ports/runtime.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

ContactCategoryForm::ContactCategoryForm(FormMode mode, std::int64_t recordNumber, Runtime& runtime,
                                         std::optional<std::string>& lastSaved)
    : m_mode(mode),
      m_recordNumber(recordNumber),
      m_runtime(runtime),
      m_lastSaved(lastSaved),
      m_table(contactCategoriesLayout(), std::string(findTable("ContactCategories")->declaredName)),
      m_reporter(runtime) {}

ContactCategoryForm::~ContactCategoryForm() = default;

bool ContactCategoryForm::open(std::string name) {
    m_use = std::make_unique<TableUse>(m_table, m_runtime);
    if (!m_use->open()) return false;
    if (m_mode == FormMode::Insert) {
        m_table.clear();
        m_table.record().contactCategory = FixedText::stored(name, kWidth);
    } else if (!readFormRecord(m_table, m_recordNumber, m_reporter)) {
        return false;
    }
    FormSave::Options options;
    options.notice = OtherStationNotice::ChangesShown;
    m_save = std::make_unique<FormSave>(m_table, m_mode, m_reporter, options);
    if (m_save->open() != OpenOutcome::Ready) return false;
    m_name = m_table.record().contactCategory;
    return true;
}

std::string_view ContactCategoryForm::caption() const {
    return m_mode == FormMode::Insert   ? kInsertCaption
           : m_mode == FormMode::Change ? kChangeCaption
                                        : std::string_view();
}

bool ContactCategoryForm::ditto() {
    if (!m_lastSaved) return false;
    m_name = *m_lastSaved;
    return true;
}

SaveOutcome ContactCategoryForm::ok() {
    if (!m_save) return SaveOutcome::Cancelled;
    if (m_mode == FormMode::Delete) return m_save->save();

    const std::string name = FixedText::stored(m_name, kWidth);
    if (name.find_first_not_of(' ') == std::string::npos) {
        // The key leaves blank names out: a blank category could never be listed or deleted.
        showInvalidEntry(m_runtime, kBlankName);
        return SaveOutcome::StayInForm;
    }
    m_table.record().contactCategory = name;
    const SaveOutcome outcome = m_save->save();
    if (outcome == SaveOutcome::Saved) m_lastSaved = name;
    // A refused rename put the old name back into the record: the field shows it again.
    if (outcome == SaveOutcome::StayInForm && m_mode == FormMode::Change) m_name = m_table.record().contactCategory;
    return outcome;
}

SaveOutcome ContactCategoryForm::cancel() { return m_save ? m_save->cancel() : SaveOutcome::Cancelled; }

}  // namespace cm
