#pragma once

#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "organizer/ui/update_categories.h"
#include "shell/ui/list_window.h"
#include "store/table_handle.h"
#include "store/tables/category_record.h"
#include "store/warning_reporter.h"

namespace cm {

class TableUse;

// BrowseCategories: the task categories with the form to add, rename and delete them. It reads
// through a Categories handle of its own. " &Schedule" opens the tasks of the highlighted
// category through the opener the program gives; without one it stays disabled.
class BrowseCategories final : public ListWindow {
    Q_OBJECT
public:
    // Nothing when Categories cannot be opened: the standard warning has been shown.
    static BrowseCategories* create(Runtime& runtime, std::filesystem::path positionIni, QWidget* parent = nullptr);
    ~BrowseCategories() override;

    UpdateCategories* form() const { return m_form; }
    // What " &Schedule" does with the highlighted category's name.
    void setScheduleOpener(std::function<void(const std::string& category)> opener);

protected:
    void openForm(FormMode mode, std::int64_t recordNumber) override;
    void otherButton(int id) override;

private:
    BrowseCategories(Runtime& runtime, std::filesystem::path positionIni, QWidget* parent);

    Runtime& m_runtime;
    std::function<void(const std::string&)> m_scheduleOpener;
    Table<CategoryRecord> m_table;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    QPointer<UpdateCategories> m_form;
};

// SelectCategories: the picker. Opened for selecting, "&Select", a double click or the menu's
// "&Select" hands the highlighted category to the caller and closes; "Cl&ose" gives nothing.
class SelectCategories final : public ListWindow {
    Q_OBJECT
public:
    static SelectCategories* create(Runtime& runtime, std::filesystem::path positionIni, bool selecting,
                                    QWidget* parent = nullptr);
    ~SelectCategories() override;

    // Shows the picker as a window-modal dialog over parent and waits for it: the category
    // chosen, or nothing when it was closed (or could not open).
    static std::optional<CategoryRecord> pick(Runtime& runtime, std::filesystem::path positionIni,
                                              QWidget* parent = nullptr);

    const std::optional<CategoryRecord>& picked() const { return m_picked; }

protected:
    void otherButton(int id) override;

private:
    SelectCategories(Runtime& runtime, std::filesystem::path positionIni, bool selecting, QWidget* parent);

    Table<CategoryRecord> m_table;
    std::unique_ptr<TableUse> m_use;
    WarningReporter m_reporter;
    std::optional<CategoryRecord> m_picked;
};

}  // namespace cm
