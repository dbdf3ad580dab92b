#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/fixed_text.h"
#include "base/time_of_day.h"
#include "engine/holiday_calendar.h"
#include "engine/recurrence.h"
#include "engine/schedule_store_fixture.h"

#ifndef CHRONOMATE_TEST_DATA
#error "CHRONOMATE_TEST_DATA must name the tests/data folder"
#endif

namespace cm::test {
namespace {

// One case file of tests/data/recurrence (the format is described in its README.md).
struct GoldenCase {
    std::string name;
    ScheduleRecord task;
    Moment from;
    std::vector<std::string> expected;
    std::vector<std::pair<std::int32_t, bool>> fits;
    std::vector<HolidayRecord> holidays;
    std::vector<std::pair<std::string, std::string>> stored;
};

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::int32_t parseDate(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3) return Date::kNone;
    return Date::fromYmd(y, m, d);
}

std::int32_t parseTime(const std::string& text) {
    int h = 0, m = 0, s = 0, cc = 0;
    const int n = std::sscanf(text.c_str(), "%d:%d:%d.%d", &h, &m, &s, &cc);
    return n >= 2 ? Time::fromHms(h, m, s, cc) : Time::kNone;
}

Moment parseMoment(const std::string& text) {
    const auto space = text.find(' ');
    return {parseDate(text.substr(0, space)), parseTime(trim(text.substr(space + 1)))};
}

std::string formatMoment(std::int32_t date, std::int32_t time) {
    const YearMonthDay d = Date::toYmd(date);
    const HourMinuteSecond t = Time::toHms(time);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour, t.minute,
                  t.second);
    return buffer;
}

const FieldDef* scheduleField(std::string name) {
    if (name.rfind("SCH:", 0) != 0 && name.rfind("sch:", 0) != 0) name = "SCH:" + name;
    for (const FieldDef& f : scheduleLayout().fields)
        if (FixedText::equalNoCase(f.name, name)) return &f;
    return nullptr;
}

std::string fieldValue(const ScheduleRecord& task, const FieldDef& f) {
    return f.isText() ? f.getText(&task) : std::to_string(f.getInt(&task));
}

GoldenCase load(const std::filesystem::path& file) {
    GoldenCase c;
    c.name = file.stem().string();
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = file.filename().string() + ":" + std::to_string(number);
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        const auto space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : trim(line.substr(space + 1));
        if (word == "from") {
            c.from = parseMoment(rest);
        } else if (word == "next") {
            c.expected.push_back(rest);
        } else if (word == "copy") {
            c.expected.push_back("copy " + rest);
        } else if (word == "done") {
            c.expected.push_back("done");
        } else if (word == "fits") {
            const auto at = rest.find(' ');
            c.fits.emplace_back(parseDate(rest.substr(0, at)), trim(rest.substr(at + 1)) == "yes");
        } else if (word == "holiday") {
            const auto at = rest.find(' ');
            HolidayRecord h;
            h.holidayDate = parseDate(rest.substr(0, at));
            h.annual = at != std::string::npos && trim(rest.substr(at + 1)) == "annual";
            c.holidays.push_back(h);
        } else if (word == "stored") {
            const auto eq = rest.find('=');
            c.stored.emplace_back(trim(rest.substr(0, eq)), trim(rest.substr(eq + 1)));
        } else if (const auto eq = line.find('='); eq != std::string::npos) {
            const FieldDef* f = scheduleField(trim(line.substr(0, eq)));
            if (f == nullptr) throw std::runtime_error(where + ": no Schedule field " + line);
            const std::string value = trim(line.substr(eq + 1));
            if (f->isText())
                f->setText(&c.task, value);
            else if (f->type == FieldType::Date)
                f->setInt(&c.task, parseDate(value));
            else if (f->type == FieldType::Time)
                f->setInt(&c.task, parseTime(value));
            else
                f->setInt(&c.task, std::stoll(value));
        } else {
            throw std::runtime_error(where + ": cannot read " + line);
        }
    }
    return c;
}

std::vector<std::filesystem::path> caseFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CHRONOMATE_TEST_DATA) / "recurrence"))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The lines of a case's list that differ, marked as a diff marks them.
std::string lineDiff(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
    std::string diff;
    for (std::size_t i = 0; i < std::max(expected.size(), got.size()); ++i) {
        const std::string* want = i < expected.size() ? &expected[i] : nullptr;
        const std::string* have = i < got.size() ? &got[i] : nullptr;
        if (want && have && *want == *have) {
            diff += "  " + *want + "\n";
            continue;
        }
        if (want) diff += "- " + *want + "\n";
        if (have) diff += "+ " + *have + "\n";
    }
    return diff;
}

// The cases run through the store and the monitor's own writer, so they test what the program
// does after a run, not a copy of it.
class RecurrenceGolden : public ScheduleStoreFixture, public ::testing::WithParamInterface<std::filesystem::path> {
protected:
    std::optional<ScheduleRecord> row(std::int64_t recordNumber) {
        Table<ScheduleRecord> t(scheduleLayout(), "cm97\\!s");
        if (t.open() != 0 || t.getByNumber(recordNumber) != 0) return std::nullopt;
        return t.record();
    }
};

// Each occurrence is handled one second after it falls due, as the monitor would handle it.
TEST_P(RecurrenceGolden, MatchesExpectedOccurrences) {
    GoldenCase c = load(GetParam());
    ASSERT_FALSE(c.expected.empty() && c.fits.empty()) << c.name << " expects nothing";
    for (const auto& [date, fits] : c.fits)
        EXPECT_EQ(Recurrence::dateFitsScheduleType(c.task, date), fits) << formatMoment(date, Time::kMidnight);
    for (const HolidayRecord& h : c.holidays) {
        holidayTable.record() = h;
        ASSERT_EQ(holidayTable.add(), 0) << holidayTable.lastError().text;
    }
    const std::int32_t id = addTask(c.task);
    ASSERT_NE(id, 0);
    const std::int64_t recordNumber = schedule.recordNumber();

    Moment handled = c.from;
    ScheduleRecord task = c.task;
    std::vector<std::string> got;
    while (got.size() < c.expected.size()) {
        const std::optional<ScheduleRecord> before = row(recordNumber);
        ASSERT_TRUE(before) << "the task's row is gone";
        clock.set(handled);
        schedule.record() = *before;
        ASSERT_TRUE(writer.rescheduleAfterRun(DueMoment::of(*before), false, recordNumber)) << writer.lastError().text;
        const std::optional<ScheduleRecord> after = row(recordNumber);
        if (!after) {
            got.push_back("done");
            // What is left of a finished task is its history record.
            for (const ScheduleRecord& r : allTasks())
                if (r.completed) task = r;
            break;
        }
        task = *after;
        got.push_back(formatMoment(task.date, task.time) + (task.skipNextTime ? " skip" : ""));
        if (task.exceptionLink != 0 && task.exceptionLink != before->exceptionLink) {
            ScheduleRecord copy;
            ASSERT_TRUE(read(task.exceptionLink, copy)) << "no one-time copy " << task.exceptionLink;
            got.push_back("copy " + formatMoment(copy.date, copy.time));
        }
        handled = Moment{task.date, task.time}.plusHundredths(Time::kOneSecond);
    }

    // A mismatch leaves the actual list beside the case, for a diff or to become the case.
    const std::filesystem::path actual = std::filesystem::path(GetParam()).replace_extension(".actual");
    if (got != c.expected) {
        std::ofstream out(actual);
        for (const std::string& line : got) out << line << "\n";
    } else {
        std::filesystem::remove(actual);
    }
    EXPECT_EQ(got, c.expected) << c.name << " (actual list in " << actual.string() << "):\n"
                               << lineDiff(c.expected, got);

    for (const auto& [name, value] : c.stored) {
        const FieldDef* f = scheduleField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(fieldValue(task, *f), value) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Recurrence, RecurrenceGolden, ::testing::ValuesIn(caseFiles()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& testInfo) {
                             std::string name = testInfo.param.stem().string();
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace cm::test
