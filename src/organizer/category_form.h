#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/form_save.h"
#include "store/table_handle.h"
#include "store/tables/category_record.h"
#include "store/warning_reporter.h"

namespace cm {

class Runtime;
class TableUse;

// UpdateCategories without its window: one category added, renamed or deleted through the form
// protocol. A rename or delete of a category that a task still carries is refused by the
// record rules; to-do items are not consulted and keep whatever name they have.
//
// The form reads and writes through a handle of its own, so nothing the list does meanwhile can
// move the record it is about to write.
class CategoryForm {
public:
    static constexpr std::string_view kProcedure = "UpdateCategories";
    static constexpr std::string_view kWindowTitle = "Update Category";
    static constexpr std::string_view kInsertCaption = "Adding a Categories Record";
    static constexpr std::string_view kChangeCaption = "Changing a Categories Record";
    static constexpr std::string_view kTab = "General";
    static constexpr std::string_view kCategoryLabel = "&Category:";
    static constexpr std::string_view kOk = "&OK";
    static constexpr std::string_view kCancel = "Cancel";
    static constexpr std::string_view kBlankName = "Type the category name.";
    static constexpr int kWidth = 20;

    // recordNumber: the category to change or delete (0 for a new one).
    CategoryForm(FormMode mode, std::int64_t recordNumber, Runtime& runtime);
    ~CategoryForm();
    CategoryForm(const CategoryForm&) = delete;
    CategoryForm& operator=(const CategoryForm&) = delete;

    // Opens the form's handle and reads the record to change or delete. False when the form
    // cannot open: the warning has been shown.
    bool open();

    FormMode mode() const { return m_mode; }
    std::string_view caption() const;
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // OK. StayInForm puts the focus back on the name, which then holds what should show: what
    // was typed after a duplicate, the old name after a refused rename.
    SaveOutcome ok();
    SaveOutcome cancel();

    // The record the form wrote, for the list to highlight it, and its name as stored.
    std::int64_t recordNumber() const { return m_table.recordNumber(); }
    const CategoryRecord& record() const { return m_table.record(); }
    bool written() const { return m_save && m_save->written(); }

private:
    FormMode m_mode;
    std::int64_t m_recordNumber;
    Runtime& m_runtime;
    Table<CategoryRecord> m_table;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    std::unique_ptr<FormSave> m_save;
    std::string m_name;
};

}  // namespace cm
