#pragma once

#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "organizer/ui/update_contacts.h"
#include "shell/ui/list_window.h"
#include "store/table_handle.h"
#include "store/tables/contact_category_record.h"
#include "store/tables/contact_record.h"
#include "store/warning_reporter.h"

namespace cm {

class TableUse;

// BrowseContacts: the address book in seven orders, with the form to add, copy, change and
// delete contacts and the copy of a contact to the clipboard. It reads through a Contact handle
// of its own and keeps the ContactCategories table open while it is open.
class BrowseContacts final : public ListWindow {
    Q_OBJECT
public:
    static BrowseContacts* create(Runtime& runtime, std::filesystem::path positionIni, QWidget* parent = nullptr);
    ~BrowseContacts() override;

    UpdateContacts* form() const { return m_form; }
    // The picker the "&Pick" button runs; tests replace it to answer without a window.
    void setPicker(std::function<std::optional<ContactCategoryRecord>()> picker) { m_picker = std::move(picker); }

protected:
    void openForm(FormMode mode, std::int64_t recordNumber) override;
    void otherButton(int id) override;

private:
    BrowseContacts(Runtime& runtime, std::filesystem::path positionIni, QWidget* parent);
    void runInsert(ContactRecord prepared);

    Runtime& m_runtime;
    std::filesystem::path m_positionIni;
    Table<ContactRecord> m_table;
    Table<ContactCategoryRecord> m_categories;
    std::unique_ptr<TableUse> m_categoriesUse;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    std::optional<ContactRecord> m_lastSaved;
    std::string m_picked;
    std::function<std::optional<ContactCategoryRecord>()> m_picker;
    QPointer<UpdateContacts> m_form;
};

}  // namespace cm
