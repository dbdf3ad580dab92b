#pragma once

#include <QPointer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "organizer/ui/update_contact_categories.h"
#include "shell/ui/list_window.h"
#include "store/table_handle.h"
#include "store/tables/contact_category_record.h"
#include "store/warning_reporter.h"

namespace cm {

class TableUse;

// BrowseContactCategories: the contact categories with the form to add, rename and delete them.
class BrowseContactCategories final : public ListWindow {
    Q_OBJECT
public:
    static BrowseContactCategories* create(Runtime& runtime, std::filesystem::path positionIni,
                                           QWidget* parent = nullptr);
    ~BrowseContactCategories() override;

    UpdateContactCategories* form() const { return m_form; }

protected:
    void openForm(FormMode mode, std::int64_t recordNumber) override;
    void otherButton(int id) override;

private:
    BrowseContactCategories(Runtime& runtime, std::filesystem::path positionIni, QWidget* parent);

    Runtime& m_runtime;
    Table<ContactCategoryRecord> m_table;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    std::optional<std::string> m_lastSaved;
    QPointer<UpdateContactCategories> m_form;
};

// SelectContactCategories: the picker of the contact list's category tab.
class SelectContactCategories final : public ListWindow {
    Q_OBJECT
public:
    static SelectContactCategories* create(Runtime& runtime, std::filesystem::path positionIni, bool selecting,
                                           QWidget* parent = nullptr);
    ~SelectContactCategories() override;

    // Shows the picker window-modal over parent and waits: the category chosen, or nothing.
    static std::optional<ContactCategoryRecord> pick(Runtime& runtime, std::filesystem::path positionIni,
                                                     QWidget* parent = nullptr);

    const std::optional<ContactCategoryRecord>& picked() const { return m_picked; }

protected:
    void otherButton(int id) override;

private:
    SelectContactCategories(Runtime& runtime, std::filesystem::path positionIni, bool selecting, QWidget* parent);

    Table<ContactCategoryRecord> m_table;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    std::optional<ContactCategoryRecord> m_picked;
};

}  // namespace cm
