#include "schedule/ui/browse_holidays.h"

#include <QEventLoop>

#include "schedule/holiday_form.h"
#include "schedule/holiday_list.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {
constexpr const char* kHelpTopic = "tasks#holidays";
}

BrowseHolidays* BrowseHolidays::create(Runtime& runtime, std::string datePicture, std::filesystem::path positionIni,
                                       QWidget* parent) {
    auto* window = new BrowseHolidays(runtime, std::move(datePicture), std::move(positionIni), parent);
    if (!window->model()) {
        delete window;
        return nullptr;
    }
    return window;
}

BrowseHolidays::BrowseHolidays(Runtime& runtime, std::string datePicture, std::filesystem::path positionIni,
                               QWidget* parent)
    : ListWindow(runtime, positionIni, parent),
      m_runtime(runtime),
      m_datePicture(std::move(datePicture)),
      m_table(holidaysLayout(), std::string(findTable("Holidays")->declaredName)),
      m_use(std::make_unique<TableUse>(m_table, runtime)),
      m_reporter(runtime) {
    setObjectName("browseHolidays");
    if (!m_use->open()) return;
    ListWindowSetup setup;
    setup.procedure = HolidayList::kProcedure;
    setup.caption = HolidayList::kCaption;
    setup.helpTopic = kHelpTopic;
    setup.lines = 10;
    build(std::make_unique<ListController>(m_table, HolidayList::design(m_datePicture), m_reporter), std::move(setup));
}

BrowseHolidays::~BrowseHolidays() { delete m_form; }

void BrowseHolidays::run(Runtime& runtime, std::string datePicture, std::filesystem::path positionIni,
                         QWidget* parent) {
    std::unique_ptr<BrowseHolidays> window(create(runtime, std::move(datePicture), std::move(positionIni), parent));
    if (!window) return;
    window->showAndWait(parent);
}

void BrowseHolidays::openForm(FormMode mode, std::int64_t recordNumber) {
    runForm(mode, recordNumber,
            std::make_unique<HolidayForm>(mode, recordNumber, m_runtime, m_datePicture, m_lastSaved), m_form);
}

void BrowseHolidays::otherButton(int id) {
    if (id == HolidayList::kCloseId) close();
}

}  // namespace cm
