#include "organizer/category_form.h"

#include "base/fixed_text.h"
#include "ports/runtime.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

CategoryForm::CategoryForm(FormMode mode, std::int64_t recordNumber, Runtime& runtime)
    : m_mode(mode),
      m_recordNumber(recordNumber),
      m_runtime(runtime),
      m_table(categoriesLayout(), std::string(findTable("Categories")->declaredName)),
      m_reporter(runtime) {}

CategoryForm::~CategoryForm() = default;

bool CategoryForm::open() {
    m_use = std::make_unique<TableUse>(m_table, m_runtime);
    if (!m_use->open()) return false;
    if (m_mode == FormMode::Insert) {
        m_table.clear();
    } else if (!readFormRecord(m_table, m_recordNumber, m_reporter)) {
        return false;
    }
    FormSave::Options options;
    options.notice = OtherStationNotice::UpdateError;
    m_save = std::make_unique<FormSave>(m_table, m_mode, m_reporter, options);
    if (m_save->open() != OpenOutcome::Ready) return false;
    m_name = m_table.record().category;
    return true;
}

std::string_view CategoryForm::caption() const {
    return m_mode == FormMode::Insert   ? kInsertCaption
           : m_mode == FormMode::Change ? kChangeCaption
                                        : std::string_view();
}

SaveOutcome CategoryForm::ok() {
    if (!m_save) return SaveOutcome::Cancelled;
    if (m_mode == FormMode::Delete) return m_save->save();

    const std::string name = FixedText::stored(m_name, kWidth);
    if (name.find_first_not_of(' ') == std::string::npos) {
        // The key leaves blank names out, so a blank category would be stored where no list
        // could ever show or delete it.
        showInvalidEntry(m_runtime, kBlankName);
        return SaveOutcome::StayInForm;
    }
    m_table.record().category = name;
    const SaveOutcome outcome = m_save->save();
    // A refused rename put the old name back into the record: the field shows it again.
    if (outcome == SaveOutcome::StayInForm && m_mode == FormMode::Change) m_name = m_table.record().category;
    return outcome;
}

SaveOutcome CategoryForm::cancel() { return m_save ? m_save->cancel() : SaveOutcome::Cancelled; }

}  // namespace cm
