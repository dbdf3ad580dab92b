#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/form_save.h"
#include "store/table_handle.h"
#include "store/tables/contact_category_record.h"
#include "store/warning_reporter.h"

namespace cm {

class Runtime;
class TableUse;

// UpdateContactCategories without its window: one contact category added, renamed or deleted
// through the form protocol. A rename or delete is refused while a contact uses the name.
class ContactCategoryForm {
public:
    static constexpr std::string_view kProcedure = "UpdateContactCategories";
    static constexpr std::string_view kInsertCaption = "Record Will Be Added";
    static constexpr std::string_view kChangeCaption = "Record Will Be Changed";
    static constexpr std::string_view kNameLabel = "&Contact Category:";
    static constexpr std::string_view kOk = "OK";
    static constexpr std::string_view kCancel = "Cancel";
    static constexpr std::string_view kBlankName = "Type the contact category name.";
    static constexpr int kWidth = 20;

    // recordNumber: the category to change or delete (0 for a new one). lastSaved: the name last
    // saved with this form, for Ctrl+'; it belongs to whoever opens the form.
    ContactCategoryForm(FormMode mode, std::int64_t recordNumber, Runtime& runtime,
                        std::optional<std::string>& lastSaved);
    ~ContactCategoryForm();
    ContactCategoryForm(const ContactCategoryForm&) = delete;
    ContactCategoryForm& operator=(const ContactCategoryForm&) = delete;

    // name: what a new category starts with (the contact form's typed name).
    bool open(std::string name = {});

    FormMode mode() const { return m_mode; }
    std::string_view caption() const;
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    bool ditto();

    // OK. StayInForm puts the focus back on the name, which then holds what should show.
    SaveOutcome ok();
    SaveOutcome cancel();

    std::int64_t recordNumber() const { return m_table.recordNumber(); }
    const ContactCategoryRecord& record() const { return m_table.record(); }
    bool written() const { return m_save && m_save->written(); }

private:
    FormMode m_mode;
    std::int64_t m_recordNumber;
    Runtime& m_runtime;
    std::optional<std::string>& m_lastSaved;
    Table<ContactCategoryRecord> m_table;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    std::unique_ptr<FormSave> m_save;
    std::string m_name;
};

}  // namespace cm
