#include <ctime>

#include "base/date.h"
#include "base/time_of_day.h"
#include <numeric>

#include "cli/cli_fixture.h"

namespace cm::test {
namespace {

using TaskCommandsTest = CliFixture;

std::string todayIso() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

bool hasLine(const std::string& out, const std::string& line) {
    const auto all = lines(out);
    return std::find(all.begin(), all.end(), line) != all.end();
}

TEST_F(TaskCommandsTest, AddGivesANewTaskTheFormsDefaults) {
    EXPECT_EQ(ok({"add", "Description=Call the bank"}), "1\n");
    const std::string shown = ok({"show", "1"});
    for (const char* line :
         {"SCH:ID=1", "SCH:TaskType=Both", "SCH:ScheduleType=Day of Week", "SCH:Sunday=1", "SCH:Monday=1",
          "SCH:Saturday=1", "SCH:EveryLast=1", "SCH:Every1st=0", "SCH:Warn=1", "SCH:Every=1", "SCH:EveryType=hour(s)",
          "SCH:Description=Call the bank", "SCH:OriginalID=1"})
        EXPECT_TRUE(hasLine(shown, line)) << line << "\n" << shown;
    EXPECT_TRUE(hasLine(shown, "SCH:Date=" + todayIso())) << shown;
    EXPECT_TRUE(hasLine(shown, "SCH:LastChangeDate=" + todayIso())) << shown;
    EXPECT_EQ(lines(shown).back(), "SCH:Message=");
}

// Four terminals adding at once: each add waits its turn, so every one succeeds with a number
// of its own and its stamps; the same for steps added to one task.
TEST_F(TaskCommandsTest, FourProcessesAddingAtOnceAllSucceedWithNumbersOfTheirOwn) {
    ok({"config", "set", "UserID", "Ann"});
    ok({"add", "Description=Scripted"});
    constexpr int kRounds = 5;
    constexpr int kProcesses = 4;
    std::vector<int> ids, sequences;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool step : {false, true}) {
            std::vector<pid_t> pids;
            for (int p = 0; p < kProcesses; ++p) {
                std::vector<std::string> args = {CHRONOMATE_CLI, "--data-dir", data().string()};
                for (const char* a : step ? std::vector<const char*>{"script", "add", "1", "wait", "SecondsToWait=1"}
                                          : std::vector<const char*>{"add", "Description=Parallel"})
                    args.emplace_back(a);
                const std::string n = std::to_string(p);
                pids.push_back(BackgroundCli::start(args, dir / ("out" + n), dir / ("err" + n), dir / "config"));
            }
            for (int p = 0; p < kProcesses; ++p) {
                int status = 0;
                ASSERT_EQ(waitpid(pids[p], &status, 0), pids[p]);
                const std::string n = std::to_string(p);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir / ("err" + n));
                (step ? sequences : ids).push_back(std::atoi(readFile(dir / ("out" + n)).c_str()));
            }
        }
    }
    std::sort(ids.begin(), ids.end());
    std::sort(sequences.begin(), sequences.end());
    std::vector<int> expectedIds(kRounds * kProcesses), expectedSequences(kRounds * kProcesses);
    std::iota(expectedIds.begin(), expectedIds.end(), 2);
    std::iota(expectedSequences.begin(), expectedSequences.end(), 1);
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(sequences, expectedSequences);

    const StoreRows stored = storeRows();
    ASSERT_EQ(stored.tasks.size(), 1u + kRounds * kProcesses);
    for (const ScheduleRecord& t : stored.tasks) {
        EXPECT_EQ(t.networkUser, "Ann") << t.id;
        EXPECT_NE(t.lastChangeDate, 0) << t.id;
        EXPECT_EQ(t.originalId, t.id);
    }
    ASSERT_EQ(stored.steps.size(), static_cast<std::size_t>(kRounds * kProcesses));
    for (const ScriptingRecord& step : stored.steps) {
        EXPECT_EQ(step.networkUser, "Ann") << step.sequence;
        EXPECT_NE(step.lastChangeDate, 0) << step.sequence;
        EXPECT_EQ(step.originalId, 1);
    }
}

TEST_F(TaskCommandsTest, AddTakesFieldsByNameWithOrWithoutPrefixInAnyCase) {
    const CliRun run = cli({"add", "Date=2026-12-11", "time=08:00", "ScheduleType=Day of Month", "SCH:Monday=1",
                            "sch:every1st=1", "Message=Bring the   forms\\nand a pen", "DESCRIPTION=Meeting"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1\n");
    // Friday the 11th is not a first weekday of the month: warned, kept, as the form does.
    EXPECT_EQ(run.err, "Warning: Date given does not match schedule type.\n");
    const ScheduleRecord t = task(1);
    EXPECT_EQ(t.date, Date::fromYmd(2026, 12, 11));
    EXPECT_EQ(t.time, Time::fromHms(8, 0));
    EXPECT_EQ(t.scheduleType, "Day of Month");
    EXPECT_EQ(t.monday, 1);
    EXPECT_EQ(t.every1st, 1);
    EXPECT_EQ(t.message, "Bring the   forms\nand a pen");
    EXPECT_EQ(t.description, "Meeting");
    EXPECT_EQ(t.originalId, 1);
}

// Saved as the task form saves: a task that runs once drops its exceptions.
TEST_F(TaskCommandsTest, AddSavesAsTheTaskFormDoes) {
    ok({"add", "ScheduleType=Once", "Date=2030-06-01", "ExceptWeekends=1", "ExceptTime=1", "ExceptTimeBegin=12:00"});
    const ScheduleRecord t = task(1);
    EXPECT_EQ(t.exceptWeekends + t.exceptTime, 0);
    EXPECT_EQ(t.exceptTimeBegin, 0);
    EXPECT_NE(t.lastChangeDate, 0);
}

TEST_F(TaskCommandsTest, ListFollowsTheMonitorsOrderThenTheTasksItsKeyLeavesOut) {
    ok({"add", "Date=2030-05-01", "Time=10:00", "Description=Later"});
    ok({"add", "Date=2030-04-01", "Time=09:00", "Description=Sooner"});
    ok({"add", "Date=2020-01-01", "Time=09:00", "Disabled=1", "Description=Switched off"});
    ok({"add", "Date=", "Time=", "Description=Undated"});
    ok({"add", "Date=2030-06-01", "TaskType=None", "ScheduleType=Once", "Description=Note"});
    EXPECT_EQ(ok({"list"}),
              "2\t2030-04-01\t09:00:00\tBoth\tDay of Week\tSooner\n"
              "1\t2030-05-01\t10:00:00\tBoth\tDay of Week\tLater\n"
              // A "None" task's 8,639,500 is 23:59:54.99: whole seconds are cut, not rounded.
              "5\t2030-06-01\t23:59:54\tNone\tOnce\tNote\n"
              "3\t2020-01-01\t09:00:00\tBoth\tDay of Week\tSwitched off\n"
              "4\t\t\tBoth\tDay of Week\tUndated\n");
}

TEST_F(TaskCommandsTest, ListOfADayOrACategoryGivesTheScheduleListsTab) {
    ok({"add", "Date=2030-05-01", "Time=23:59", "Description=Late", "Category=Work", "TaskType=Run Program"});
    ok({"add", "Date=2030-05-01", "Time=08:00", "Description=Early", "Category=home"});
    ok({"add", "Date=2030-05-02", "Time=00:00", "Description=Next day", "Category=Home"});
    EXPECT_EQ(ok({"list", "--day", "2030-05-01"}),
              "2\t2030-05-01\t08:00:00\tBoth\tDay of Week\tEarly\n"
              "1\t2030-05-01\t23:59:00\tRun Program\tDay of Week\tLate\n");
    EXPECT_EQ(ok({"list", "--category", "HOME"}),
              "2\t2030-05-01\t08:00:00\tBoth\tDay of Week\tEarly\n"
              "3\t2030-05-02\t00:00:00\tBoth\tDay of Week\tNext day\n");
    EXPECT_EQ(ok({"list", "--day", "2030-05-03"}), "");

    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"list", "--day", "May 1"},
                                               {"list", "--day"},
                                               {"list", "--category", "a\x1b[2Jb"},
                                               {"list", "--category", std::string(21, 'x')},
                                               {"list", "--week", "1"}}) {
        const CliRun run = cli(bad);
        EXPECT_EQ(run.status, 2) << bad.back();
        EXPECT_EQ(run.out, "") << bad.back();
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST_F(TaskCommandsTest, ShowOutputGivenBackToAddMakesTheSameTask) {
    ok({"add",
        "TaskType=None",
        "Date=2030-02-03",
        "Description=Quarterly return",
        "Category=Tax",
        "ExceptTime=1",
        "ExceptTimeBegin=12:00",
        "ExceptTimeEnd=13:30:15.50",
        "AdvanceWarnDate=1801-01-01",
        "AdvanceWarnTime=07:15",
        "AlarmFile=/usr/share/sounds/bell.wav",
        "Alarm=1",
        "Message=Line one\\nC:\\\\path",
        "ShiftType=Skip (to Next Valid Day)",
        "LastRunDate=9999-12-31",
        "LastRunTime=23:59:59.99",
        "ScheduleType=Custom",
        "Every=999999",
        "EveryType=year(s)",
        "Monday=1",
        "Every2nd=1",
        "ExceptHolidays=1",
        "User=ann",
        "Path=/tmp/a b",
        "Command=N/A",
        "NetworkUser=ann"});
    const std::string first = ok({"show", "1"});
    EXPECT_TRUE(hasLine(first, "SCH:Time=23:59:54.99")) << first;
    EXPECT_TRUE(hasLine(first, "SCH:ExceptTimeEnd=13:30:15.50")) << first;
    EXPECT_EQ(lines(first).back(), "SCH:Message=Line one\\nC:\\\\path");
    EXPECT_EQ(task(1).message, "Line one\nC:\\path");

    std::vector<std::string> args{"add"};
    for (const std::string& line : lines(first)) args.push_back(line);
    EXPECT_EQ(ok(args), "2\n");
    // What identifies a task and its save is its own; everything else comes back unchanged.
    const auto same = [](const std::string& shown) {
        std::vector<std::string> kept;
        for (const std::string& line : lines(shown))
            if (line.rfind("SCH:ID=", 0) != 0 && line.rfind("SCH:OriginalID=", 0) != 0 &&
                line.rfind("SCH:LastChange", 0) != 0)
                kept.push_back(line);
        return kept;
    };
    EXPECT_EQ(same(ok({"show", "2"})), same(first));
}

TEST_F(TaskCommandsTest, DeleteTakesTheTasksScriptWithIt) {
    ok({"add", "Description=First"});
    ok({"add", "Description=Second"});
    {
        StoreFiles::setDataFolder(data());
        Table<ScriptingRecord> scripting(scriptingLayout(), "CM97\\!Script");
        ASSERT_EQ(scripting.open(), 0) << scripting.lastError().text;
        for (const auto& [id, sequence] : {std::pair{1, 1}, {1, 2}, {2, 1}}) {
            scripting.clear();
            scripting.record().id = id;
            scripting.record().sequence = sequence;
            scripting.record().action = "Send Keystrokes";
            ASSERT_EQ(scripting.add(), 0) << scripting.lastError().text;
        }
        scripting.close();
        StoreConnection::closeIdle();
        StoreFiles::setDataFolder({});
    }
    EXPECT_EQ(ok({"delete", "1"}), "");
    const StoreRows after = storeRows();
    ASSERT_EQ(after.tasks.size(), 1u);
    EXPECT_EQ(after.tasks[0].id, 2);
    ASSERT_EQ(after.steps.size(), 1u);
    EXPECT_EQ(after.steps[0].id, 2);
}

TEST_F(TaskCommandsTest, OccurrencesReplayTheMonitorAndStoreNothing) {
    // A Monday holiday; the weekly Monday tasks below move off it to Tuesday.
    ok({"holiday", "add", "2030-01-14", "Feast"});
    // Naming Monday alone leaves the other days out.
    const std::vector<std::string> mondays = {"ScheduleType=Day of Week", "Monday=1", "Time=09:00", "ExceptHolidays=1",
                                              "ShiftType=Next Day"};
    const auto with = [](std::vector<std::string> fields, std::vector<std::string> more) {
        fields.insert(fields.end(), more.begin(), more.end());
        return fields;
    };
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        std::vector<std::string> count;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"daily from a past moment",
         {"Date=2020-02-28", "Time=08:00"},
         {"-n", "3"},
         "2020-02-28 08:00:00\n2020-02-29 08:00:00\n2020-03-01 08:00:00\n"},
        {"every 5 minutes across midnight",
         {"ScheduleType=Custom", "Every=5", "EveryType=minute(s)", "Date=2021-03-01", "Time=23:50"},
         {"-n", "4"},
         "2021-03-01 23:50:00\n2021-03-01 23:55:00\n2021-03-02 00:00:00\n2021-03-02 00:05:00\n"},
        {"skip next time",
         {"Date=2030-01-01", "Time=07:30", "SkipNextTime=1"},
         {"-n", "2"},
         "2030-01-01 07:30:00 skipped\n2030-01-02 07:30:00\n"},
        {"a holiday met on the way",
         with(mondays, {"Date=2030-01-07"}),
         {"-n", "4"},
         "2030-01-07 09:00:00\n2030-01-14 09:00:00 skipped\n2030-01-15 09:00:00 copy\n2030-01-21 09:00:00\n"},
        {"saved on a holiday: its stored copy falls due too",
         with(mondays, {"Date=2030-01-14"}),
         {"-n", "3"},
         "2030-01-14 09:00:00 skipped\n2030-01-15 09:00:00 copy\n2030-01-21 09:00:00\n"},
        {"once", {"ScheduleType=Once", "Date=2030-03-03", "Time=10:00"}, {"-n", "5"}, "2030-03-03 10:00:00\n"},
        {"a step past the calendar ends on its last moment",
         {"ScheduleType=Custom", "Every=999999", "EveryType=hour(s)", "Date=9990-01-01", "Time=10:00"},
         {"-n", "30"},
         "9990-01-01 10:00:00\n9999-12-31 23:59:59\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> add{"add"};
        add.insert(add.end(), c.fields.begin(), c.fields.end());
        const std::string id = lines(ok(add)).at(0);
        const StoreRows before = storeRows();
        std::vector<std::string> args{"occurrences", id};
        args.insert(args.end(), c.count.begin(), c.count.end());
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, c.expected) << c.name;
        EXPECT_EQ(storeRows(), before) << c.name;
    }
    // Ten unless told otherwise.
    EXPECT_EQ(lines(ok({"occurrences", "1"})).size(), 10u);
}

TEST_F(TaskCommandsTest, BadInputIsOneLineWithStatusTwoAndWritesNothing) {
    ok({"add", "Description=Kept"});
    ok({"holiday", "add", "2026-12-25", "Christmas"});
    const StoreRows before = storeRows();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"add", "Colour=red"}, "unknown field \"Colour\""},
        {{"add", "Description"}, "expected FIELD=VALUE"},
        {{"add"}, "usage: add"},
        {{"add", "Date=2026-02-30"}, "bad value \"2026-02-30\" for SCH:Date"},
        {{"add", "Date=11/12/2026"}, "for SCH:Date"},
        {{"add", "Time=24:00"}, "for SCH:Time"},
        {{"add", "Time=8"}, "for SCH:Time"},
        {{"add", "Monday=2"}, "expected 0 or 1"},
        {{"add", "Every=five"}, "for SCH:Every"},
        {{"add", "Description=" + std::string(41, 'x')}, "SCH:Description is longer than 40 characters"},
        {{"add", "Message=" + std::string(1001, 'x')}, "SCH:Message is longer than 1000 characters"},
        {{"show", "99"}, "no task has the ID 99"},
        {{"delete", "99"}, "no task has the ID 99"},
        {{"occurrences", "99"}, "no task has the ID 99"},
        {{"show", "first"}, "bad task ID"},
        {{"occurrences", "1", "-n", "0"}, "bad count"},
        {{"list", "all"}, "usage: list"},
        {{"holiday", "add", "2026-13-01", "Nothing"}, "bad holiday date"},
        {{"holiday", "add", "2026-12-25", "Again"}, "exists already"},
        {{"holiday", "add", "2026-01-02", std::string(21, 'h')}, "longer than 20 characters"},
        {{"holiday", "remove", "2026-12-25"}, "usage: holiday"},
        {{"holiday", "delete", "2026-12-26"}, "no holiday on 2026-12-26"},
        {{"holiday", "add", "2026-01-02", "New\tYear"}, "holds a control character"},
        // Choice fields take the form's option texts only, and never a blank.
        {{"add", "ScheduleType=once a week"}, "expected one of \"Once\", \"Day of Week\", \"Day of Month\""},
        {{"add", "TaskType=Launch Rocket"}, "expected one of \"Run Program\", \"Display Message\""},
        {{"add", "TaskType="}, "for SCH:TaskType"},
        {{"add", "ScheduleType= "}, "for SCH:ScheduleType"},
        {{"add", "EveryType=fortnight"}, "\"minute(s)\", \"hour(s)\""},
        {{"add", "ShiftType=Tomorrow"}, "\"Skip (to Next Valid Day)\", \"Previous Day\", \"Next Day\" or nothing"},
        // Numbers within the form's limits.
        {{"add", "Every=-5"}, "expected a whole number from 1 to 999999"},
        {{"add", "Every=0"}, "from 1 to 999999"},
        {{"add", "Every=1000000"}, "from 1 to 999999"},
        {{"add", "Date=1800-12-31"}, "for SCH:Date"},
        {{"add", "Date=10000-01-01"}, "for SCH:Date"},
        // Text fields stay one line of plain text; the memo keeps its line breaks only.
        {{"add", "Description=a\nb"}, "SCH:Description holds a control character"},
        {{"add", "Description=\x1b[31mred"}, "SCH:Description holds a control character"},
        {{"add", "Command=ls\tx"}, "SCH:Command holds a control character"},
        {{"add", "Category=\xc2\x9b"}, "SCH:Category holds a control character"},
        {{"add", "Message=bell\a"}, "SCH:Message holds a control character"},
        {{"script", "add", "1", "wait", "WaitForWindow=a\nb"}, "SCR:WaitForWindow holds a control character"},
        {{"script", "delete", "1", "7"}, "task 1 has no step 7"},
        {{"script", "delete", "99", "1"}, "no task has the ID 99"},
        {{"script", "delete", "1", "x"}, "bad sequence number"},
        {{"list", "--all"}, "usage: list [--history"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.args);
        const std::string name = c.args[0] + (c.args.size() > 1 ? " " + c.args[1].substr(0, 20) : "");
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_EQ(lines(run.err).size(), 1u) << name << ": " << run.err;
        EXPECT_EQ(run.err.rfind("chronomate-cli: ", 0), 0u) << name << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << name << ": " << run.err;
        EXPECT_EQ(run.out, "") << name;
    }
    EXPECT_EQ(storeRows(), before);
}

TEST_F(TaskCommandsTest, AStoreThatCannotBeReadIsReportedAndLeftAlone) {
    std::filesystem::create_directories(data());
    std::ofstream(data() / "CM97.TPS") << "not a store\n";
    const std::vector<std::vector<std::string>> commands = {{"list"},
                                                            {"add", "Description=x"},
                                                            {"show", "1"},
                                                            {"delete", "1"},
                                                            {"occurrences", "1"},
                                                            {"holiday", "list"},
                                                            {"holiday", "add", "2026-01-01", "New Year"}};
    for (const auto& args : commands) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(lines(run.err).size(), 1u) << args[0] << ": " << run.err;
        EXPECT_NE(run.err.find("cannot be read"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(readFile(data() / "CM97.TPS"), "not a store\n");
}

TEST_F(TaskCommandsTest, HolidaysAreListedByDateAndAddAndDeleteSayWhatTheyDid) {
    EXPECT_EQ(ok({"holiday", "add", "2026-12-25", "Christmas Day", "--annual"}), "2026-12-25\tChristmas Day\t1\n");
    EXPECT_EQ(ok({"holiday", "add", "2026-01-01", "New Year"}), "2026-01-01\tNew Year\t0\n");
    ok({"holiday", "add", "2026-05-01", "May Day"});
    EXPECT_EQ(ok({"holiday", "delete", "2026-05-01"}), "");
    EXPECT_EQ(ok({"holiday", "list"}), "2026-01-01\tNew Year\t0\n2026-12-25\tChristmas Day\t1\n");
}

// What add stores for what it is given, read back through show: choice fields in any case
// become the form's own text cut to the field, and naming one weekday or ordinal flag clears
// the others that are not named.
TEST_F(TaskCommandsTest, AddStoresChoicesAsTheFormDoesAndNamedFlagsAlone) {
    struct Case {
        std::vector<std::string> fields;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {{"ScheduleType=once"}, {"SCH:ScheduleType=Once"}},
        {{"ScheduleType=DAY OF MONTH", "TaskType=display message", "EveryType=Week(s)"},
         {"SCH:ScheduleType=Day of Month", "SCH:TaskType=Display Message", "SCH:EveryType=week(s)"}},
        {{"ShiftType=skip (to next valid day)"}, {"SCH:ShiftType=Skip (to Next Valid"}},
        {{"ShiftType=Skip (to Next Valid"}, {"SCH:ShiftType=Skip (to Next Valid"}},
        {{"ShiftType=next day"}, {"SCH:ShiftType=Next Day"}},
        {{"ShiftType="}, {"SCH:ShiftType="}},
        // The README's example: Mondays in the first week, not every day of two weeks.
        {{"ScheduleType=Day of Month", "Monday=1", "Every1st=1"},
         {"SCH:Sunday=0", "SCH:Monday=1", "SCH:Tuesday=0", "SCH:Saturday=0", "SCH:Every1st=1", "SCH:EveryLast=0"}},
        {{"Friday=0"}, {"SCH:Friday=0", "SCH:Monday=0", "SCH:EveryLast=1"}},
        {{"Every4th=1"}, {"SCH:Every4th=1", "SCH:EveryLast=0", "SCH:Monday=1", "SCH:Sunday=1"}},
        {{"Every=999999"}, {"SCH:Every=999999"}},
        {{"Message=one\\ntwo\\tthree"}, {"SCH:Message=one\\ntwo\\tthree"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> add{"add"};
        add.insert(add.end(), c.fields.begin(), c.fields.end());
        const CliRun run = cli(add);
        ASSERT_EQ(run.status, 0) << c.fields[0] << ": " << run.err;
        const std::string shown = ok({"show", lines(run.out).at(0)});
        for (const std::string& line : c.shown) EXPECT_TRUE(hasLine(shown, line)) << c.fields[0] << ": " << line;
    }
}

TEST_F(TaskCommandsTest, ListShowsLiveTasksAndHistoryCopiesOnlyWhenAskedMarked) {
    ok({"add", "Date=2030-04-01", "Time=09:00", "Description=Live"});
    ok({"add", "Date=2020-04-01", "Time=09:00", "Completed=1", "Disabled=1", "Description=Ran once"});
    EXPECT_EQ(ok({"list"}), "1\t2030-04-01\t09:00:00\tBoth\tDay of Week\tLive\n");
    EXPECT_EQ(ok({"list", "--history"}),
              "1\t2030-04-01\t09:00:00\tBoth\tDay of Week\tLive\n"
              "2\t2020-04-01\t09:00:00\tBoth\tDay of Week\tRan once\thistory\n");
}

TEST_F(TaskCommandsTest, ScriptDeleteTakesOneStep) {
    ok({"add", "Description=With steps"});
    ok({"script", "add", "1", "wait", "SecondsToWait=5"});
    ok({"script", "add", "1", "exit script"});
    EXPECT_EQ(ok({"script", "delete", "1", "1"}), "");
    EXPECT_EQ(ok({"script", "list", "1"}), "2\tExit Script\t\n");
}

}  // namespace
}  // namespace cm::test
