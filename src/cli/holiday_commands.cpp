#include "cli/holiday_commands.h"

#include <optional>

#include "base/fixed_text.h"
#include "cli/task_commands.h"
#include "cli/terminal_runtime.h"
#include "ports/null_runtime.h"
#include "schedule/holiday_form.h"
#include "store/store_error.h"
#include "store/table_handle.h"
#include "store/tables/holiday_record.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {

using cli::fail;

constexpr std::string_view kIsoPicture = "d10";

// Boxes answered with their default and remembered, for the command to say what went wrong.
class QuietRuntime final : public NullRuntime {
public:
    Button messageBox(const MessageBoxRequest& request) override {
        lastText = request.text;
        return Button::Cancel;
    }
    std::string lastText;
};

constexpr std::string_view kUsage = "usage: holiday add DATE NAME [--annual] | holiday delete DATE | holiday list";

// date, name, annual 0/1: how list shows a holiday and add confirms one.
std::string holidayLine(const HolidayRecord& row) {
    return cli::isoDate(row.holidayDate) + '\t' + row.holiday + '\t' + (row.annual ? "1" : "0") + '\n';
}

int listHolidays(Table<HolidayRecord>& holidays) {
    std::string out;
    // A walk that cannot start leaves its error for the check below, not an empty list.
    if (holidays.set(keyPlace(HolidayKey::HolidayDate)) == StoreCode::kOk)
        while (holidays.next() == StoreCode::kOk) out += holidayLine(holidays.record());
    if (holidays.lastError().code != StoreCode::kNoRecord)
        return fail("the holidays cannot be read: " + holidays.lastError().text);
    std::fputs(out.c_str(), stdout);
    return 0;
}

}  // namespace

void printHolidayUsage(std::FILE* out) {
    std::fprintf(out,
                 "  holiday add DATE NAME [--annual]\n"
                 "                          add a holiday (yyyy-mm-dd); --annual repeats it every year\n"
                 "                          and print it as list does\n"
                 "  holiday delete DATE     delete the holiday on that date\n"
                 "  holiday list            one line per holiday: date, name, annual 0/1\n");
}

int runHolidayCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder) {
    const bool list = args.size() == 1 && args[0] == "list";
    const bool add = (args.size() == 3 || (args.size() == 4 && args[3] == "--annual")) && args[0] == "add";
    const bool remove = args.size() == 2 && args[0] == "delete";
    if (!list && !add && !remove) return fail(std::string(kUsage));

    HolidayRecord row;
    if (add || remove) {
        const auto date = cli::parseIsoDate(args[1]);
        if (!date || *date == 0) return fail("bad holiday date \"" + args[1] + "\": expected yyyy-mm-dd");
        row.holidayDate = *date;
    }
    if (add) {
        const FieldDef& name =
            holidaysLayout().fields[static_cast<std::size_t>(holidaysLayout().fieldIndex("HOL:Holiday"))];
        if (std::string error = cli::refuseControlCharacters(args[2], "the holiday name"); !error.empty())
            return fail(error);
        if (FixedText::characterCount(args[2]) > static_cast<std::size_t>(name.width))
            return fail("the holiday name is longer than " + std::to_string(name.width) + " characters");
        row.holiday = std::string(FixedText::trimTrailingBlanks(args[2]));
        row.annual = args.size() == 4 ? 1 : 0;
    }

    if (!cli::prepareStore(dataFolder)) return TerminalRuntime::kFailureStatus;
    TerminalRuntime runtime;
    Table<HolidayRecord> holidays(holidaysLayout(), std::string(findTable("Holidays")->declaredName));
    if (!cli::openTable(holidays, runtime)) return TerminalRuntime::kFailureStatus;
    int status = 0;
    if (list) {
        status = listHolidays(holidays);
    } else if (remove) {
        holidays.record() = row;
        if (holidays.get(keyPlace(HolidayKey::HolidayDate)) != StoreCode::kOk)
            status = holidays.lastError().code == StoreCode::kNotFound
                         ? fail("no holiday on " + cli::isoDate(row.holidayDate))
                         : fail("the holiday cannot be read: " + holidays.lastError().text);
        else if (holidays.erase() != StoreCode::kOk)
            status = fail("the holiday cannot be deleted: " + holidays.lastError().text);
    } else {
        // The holiday form's own save, its boxes kept for this command's one line of error.
        QuietRuntime quiet;
        std::optional<HolidayRecord> lastSaved;
        HolidayForm form(FormMode::Insert, 0, quiet, std::string(kIsoPicture), lastSaved);
        if (!form.open()) {
            status = fail("the holiday cannot be added: " + quiet.lastText);
        } else {
            form.setDateText(cli::isoDate(row.holidayDate));
            form.setName(row.holiday);
            form.setAnnual(row.annual != 0);
            if (form.ok() == SaveOutcome::Saved)
                std::fputs(holidayLine(row).c_str(), stdout);
            else if (form.duplicateDate())
                status = fail("a holiday on " + args[1] + " exists already");
            else
                status = fail("the holiday cannot be added: " + quiet.lastText);
        }
    }
    holidays.close();
    return status;
}

}  // namespace cm
