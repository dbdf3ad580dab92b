#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/form_save.h"
#include "store/table_handle.h"
#include "store/tables/contact_category_record.h"
#include "store/tables/contact_record.h"
#include "store/warning_reporter.h"

namespace cm {

class Runtime;
class TableUse;

// UpdateContacts without its window. A new contact is numbered and stored as the form opens
// (the number after the highest, retried when another station took it) and removed again
// unless the form completes; a change is written only when something differs; a delete asks
// first and takes the contact's links with it.
class ContactForm {
public:
    static constexpr std::string_view kProcedure = "UpdateContacts";
    static constexpr std::string_view kInsertCaption = "Adding a Contact Record";
    static constexpr std::string_view kChangeCaption = "Changing a Contact Record";
    static constexpr std::string_view kGeneralTab = "General";
    static constexpr std::string_view kNotesTab = "Notes";
    static constexpr std::string_view kRelatedTasksTab = "Related Tasks";
    static constexpr std::string_view kOk = "&OK";
    static constexpr std::string_view kCancel = "Cancel";
    static constexpr std::string_view kCategoryNotFoundTitle = "Category not found";
    static constexpr std::string_view kAddCategoryQuestion = "Add new category?";
    static constexpr int kNotesSize = 1024;

    // The entry fields of the "General" tab, in the form's order; Ctrl+` recalls any of them.
    enum class Field {
        LastName,
        FirstName,
        AddressLine1,
        AddressLine2,
        AddressLine3,
        PostalCode,
        WorkdayPhone,
        HomeEveningPhone,
        Fax,
        OtherPhone,
        Email,
        WebSite,
        ContactCategory
    };
    static constexpr int kFields = 13;
    static std::string_view label(Field field);
    static int width(Field field);

    // Runs the contact category form for a new category with the typed name filled in; true
    // when it completed.
    using AddCategory = std::function<bool(const std::string& name)>;

    // recordNumber: the contact to change or delete (0 for a new one). prepared: what a new
    // contact starts with (a cleared record, or the copied contact with its notes).
    ContactForm(FormMode mode, std::int64_t recordNumber, ContactRecord prepared, Runtime& runtime,
                std::optional<ContactRecord>& lastSaved);
    ~ContactForm();
    ContactForm(const ContactForm&) = delete;
    ContactForm& operator=(const ContactForm&) = delete;

    bool open();

    FormMode mode() const { return m_mode; }
    Runtime& runtime() const { return m_runtime; }
    std::string_view caption() const;
    const std::vector<std::string>& categories() const { return m_categories; }

    const std::string& text(Field field) const { return m_texts[index(field)]; }
    void setText(Field field, std::string text) { m_texts[index(field)] = std::move(text); }
    const std::string& notes() const { return m_notes; }
    void setNotes(std::string notes) { m_notes = std::move(notes); }
    bool ditto(Field field);

    void setAddCategory(AddCategory add) { m_addCategory = std::move(add); }
    // The category field accepted: a name not in the drop list asks whether to add it; after
    // the category form completes, the list is read again and the name taken. False leaves the
    // focus on the field.
    bool acceptCategory();

    SaveOutcome ok();
    SaveOutcome cancel();
    std::optional<Field> badField() const { return m_badField; }

    std::int64_t recordNumber() const { return m_table.recordNumber(); }
    std::int32_t clientId() const { return m_table.record().clientId; }
    bool written() const { return m_save && m_save->written(); }

private:
    static std::size_t index(Field field) { return static_cast<std::size_t>(field); }
    static std::string ContactRecord::*member(Field field);
    bool readCategories();
    std::optional<std::string> listedCategory(std::string_view name) const;
    void loadTexts(const ContactRecord& record);

    FormMode m_mode;
    std::int64_t m_recordNumber;
    ContactRecord m_prepared;
    Runtime& m_runtime;
    std::optional<ContactRecord>& m_lastSaved;
    Table<ContactRecord> m_table;
    Table<ContactCategoryRecord> m_categoryTable;
    std::unique_ptr<TableUse> m_use;
    std::unique_ptr<TableUse> m_categoryUse;
    WarningReporter m_reporter;
    std::unique_ptr<FormSave> m_save;
    std::vector<std::string> m_categories;
    std::array<std::string, kFields> m_texts;
    std::string m_notes;
    AddCategory m_addCategory;
    std::optional<Field> m_badField;
};

}  // namespace cm
