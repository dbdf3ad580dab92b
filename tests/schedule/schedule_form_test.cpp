#include "schedule/schedule_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/ini_file.h"
#include "base/time_of_day.h"
#include "ports/settings.h"
#include "store/integrity_fixture.h"
#include "store/tables/category_record.h"
#include "support/fake_clock.h"
#include "support/recording_ports.h"

namespace cm::test {
namespace {

using Panels = ScheduleForm::Panels;
using DateField = ScheduleForm::DateField;

class ScheduleFormTest : public IntegrityFixture {
protected:
    void SetUp() override {
        IntegrityFixture::SetUp();
        settings.userId = "station7";
        settings.dateFormat = "d6";
    }

    std::filesystem::path ini() const { return m_dir / "cm98.INI"; }

    std::unique_ptr<ScheduleForm> form(FormMode mode, std::int64_t recordNumber = 0, std::int32_t presetDate = 0) {
        auto f = std::make_unique<ScheduleForm>(ScheduleForm::Request{mode, recordNumber, presetDate}, runtime, clock,
                                                &sound, settings, ini());
        EXPECT_TRUE(f->open());
        return f;
    }

    // A stored task of the given type and date; its record number.
    std::int64_t storeTask(std::int32_t id, std::string scheduleType, std::int32_t date) {
        schedule.clear();
        ScheduleRecord& t = schedule.record();
        t.id = id;
        t.taskType = "Both";
        t.description = "Task " + std::to_string(id);
        t.scheduleType = std::move(scheduleType);
        t.date = date;
        t.time = Time::fromHms(9, 0);
        t.monday = 1;
        EXPECT_EQ(schedule.add(), 0) << schedule.lastError().text;
        return schedule.recordNumber();
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& box : runtime.boxes()) out.push_back(box.request.text);
        return out;
    }

    FakeClock clock{2026, 3, 4, 14, 25};  // a Wednesday
    RecordingSound sound;
    Settings settings;
};

TEST_F(ScheduleFormTest, ANewTaskStartsTodayEveryDayAndCancelRemovesItsReservedRow) {
    auto f = form(FormMode::Insert);
    EXPECT_EQ(f->caption(), "Adding a Schedule Task");
    const ScheduleRecord& t = f->task();
    EXPECT_EQ(t.id, 1) << "an empty table numbers from 1";
    EXPECT_EQ(t.date, Date::fromYmd(2026, 3, 4));
    EXPECT_EQ(t.time, Time::fromHms(14, 25));
    EXPECT_EQ(t.scheduleType, "Day of Week");
    EXPECT_EQ(t.sunday + t.monday + t.tuesday + t.wednesday + t.thursday + t.friday + t.saturday, 7);
    EXPECT_EQ(t.taskType, "Both");
    EXPECT_EQ(t.everyLast, 1);
    EXPECT_EQ(t.warn, 1);
    EXPECT_EQ(t.every, 1);
    EXPECT_EQ(t.everyType, "hour(s)");
    EXPECT_EQ(f->dateText(DateField::Date), "04/03/2026") << "dates in the configured picture";

    // The reserved row is blank, so the monitor never finds a half-edited task due.
    ASSERT_EQ(tasks().size(), 1u);
    EXPECT_EQ(tasks()[0].date, 0);
    EXPECT_EQ(f->cancel(), SaveOutcome::Cancelled);
    EXPECT_TRUE(tasks().empty());

    auto preset = form(FormMode::Insert, 0, Date::fromYmd(2026, 5, 1));
    EXPECT_EQ(preset->task().date, Date::fromYmd(2026, 5, 1)) << "the date the schedule list selected";
}

TEST_F(ScheduleFormTest, TaskTypeShowsItsPanelsAndNoneForcesTheLastSecondsOfTheDay) {
    auto f = form(FormMode::Insert);
    const struct {
        const char* type;
        bool time, command, message;
    } cases[] = {
        {"Run Program", true, true, false},
        {"Display Message", true, false, true},
        {"Both", true, true, true},
        {"None", false, false, true},
    };
    for (const auto& c : cases) {
        f->setTaskType(c.type);
        const Panels p = f->panels();
        EXPECT_EQ(p.time, c.time) << c.type;
        EXPECT_EQ(p.command, c.command) << c.type;
        EXPECT_EQ(p.message, c.message) << c.type;
    }
    EXPECT_EQ(f->task().time, 8639500);
}

TEST_F(ScheduleFormTest, ScheduleTypeShowsItsBoxesAndMonthEndDisablesButKeepsTheOthers) {
    auto f = form(FormMode::Insert);
    const struct {
        const char* type;
        bool ordinals, weekdays, every, except;
    } cases[] = {
        {"Once", false, false, false, false},      {"Day of Week", false, true, false, false},
        {"Day of Month", true, true, false, true}, {"Monthly", false, false, false, true},
        {"Yearly", false, false, false, true},     {"Custom", false, false, true, true},
        {"Fortnightly", false, false, true, true},
    };
    for (const auto& c : cases) {
        f->setScheduleType(c.type);
        const Panels p = f->panels();
        EXPECT_EQ(p.ordinals, c.ordinals) << c.type;
        EXPECT_EQ(p.monthEnd, c.ordinals) << c.type;
        EXPECT_EQ(p.weekdays, c.weekdays) << c.type;
        EXPECT_EQ(p.every, c.every) << c.type;
        EXPECT_EQ(p.except, c.except) << c.type;
    }

    f->setScheduleType("Day of Month");
    f->task().every2nd = 1;
    f->setMonthEnd(true);
    EXPECT_FALSE(f->panels().ordinalsEnabled);
    EXPECT_EQ(f->task().every2nd, 1);
    EXPECT_EQ(f->task().everyLast, 1);
    EXPECT_EQ(f->task().monday, 1);
    f->setMonthEnd(false);
    EXPECT_TRUE(f->panels().ordinalsEnabled);
}

TEST_F(ScheduleFormTest, DateChecksWarnFillTheDefaultWarningAndClearALateOne) {
    ASSERT_TRUE(
        IniFile(ini()).write({{"Warning", "Active", "1"}, {"Warning", "Date", "1"}, {"Warning", "Time", "3600000"}}));
    auto f = form(FormMode::Insert);
    f->setScheduleType("Day of Week");
    f->task().sunday = f->task().tuesday = f->task().wednesday = f->task().thursday = 0;
    f->task().friday = f->task().saturday = 0;  // Mondays only
    f->task().time = Time::fromHms(8, 0);

    EXPECT_TRUE(f->acceptDate(DateField::Date, "10/03/2026"));  // a Tuesday
    EXPECT_EQ(texts(), std::vector<std::string>{"Date given does not match schedule type."});
    EXPECT_EQ(runtime.lastBox().request.title, "Warning");
    EXPECT_EQ(f->task().date, Date::fromYmd(2026, 3, 10)) << "the date stays";
    // Ten hours before 08:00 reaches back into the evening two days before.
    EXPECT_EQ(f->task().advanceWarnDate, Date::fromYmd(2026, 3, 8));
    EXPECT_EQ(f->task().advanceWarnTime, Time::fromHms(22, 0));

    runtime.clearBoxes();
    EXPECT_FALSE(f->acceptDate(DateField::Date, "31/02/2026"));
    EXPECT_EQ(runtime.beeps, 1);
    EXPECT_EQ(f->task().date, Date::fromYmd(2026, 3, 10));

    f->task().advanceWarnTime = Time::fromHms(9, 0);
    f->pickDate(DateField::AdvanceWarnDate, Date::fromYmd(2026, 3, 10));  // same day, later hour
    EXPECT_EQ(texts(), std::vector<std::string>{"Advanced Warning cannot be after scheduled task."});
    EXPECT_EQ(f->task().advanceWarnDate, 0);
    EXPECT_EQ(f->task().advanceWarnTime, 0);
}

TEST_F(ScheduleFormTest, BrowsingForAProgramStartsInTheStartFolderAndFillsABlankOne) {
    auto f = form(FormMode::Insert);
    runtime.answerFileDialog("/opt/tools/backup.sh");
    EXPECT_TRUE(f->browseCommand());
    EXPECT_EQ(runtime.fileDialogs.back().title, "Choose a Program to Start");
    EXPECT_EQ(runtime.fileDialogs.back().filter, "All Files|*.*|EXEs|*.EXE|COMs|*.COM|BATs|*.BAT|Shortcuts|*.LNK");
    EXPECT_EQ(runtime.fileDialogs.back().folder, "");
    EXPECT_EQ(f->task().command, "/opt/tools/backup.sh");
    EXPECT_EQ(f->task().path, "/opt/tools");

    runtime.answerFileDialog("/usr/bin/rsync");
    EXPECT_TRUE(f->browseCommand());
    EXPECT_EQ(runtime.fileDialogs.back().folder, "/opt/tools");
    EXPECT_EQ(f->task().command, "/usr/bin/rsync");
    EXPECT_EQ(f->task().path, "/opt/tools") << "a start folder given stays";

    runtime.answerFileDialog(std::nullopt);
    EXPECT_FALSE(f->browseCommand());
    EXPECT_EQ(f->task().command, "/usr/bin/rsync");
}

TEST_F(ScheduleFormTest, CategoriesAreListedInOrderAndATasksCategoryIsBlankedWhenThereAreNone) {
    const std::int64_t rec = storeTask(5, "Once", Date::fromYmd(2026, 4, 1));
    schedule.record().category = "Gone";
    ASSERT_EQ(schedule.put(), 0);
    {
        auto f = form(FormMode::Change, rec);
        EXPECT_EQ(f->caption(), "Changing a Schedule Task");
        EXPECT_TRUE(f->categories().empty());
        EXPECT_EQ(f->task().category, "");
        f->cancel();
    }
    addRecord(categories, CategoryRecord{"Work"});
    addRecord(categories, CategoryRecord{"Home"});
    auto f = form(FormMode::Change, rec);
    EXPECT_EQ(f->categories(), (std::vector<std::string>{"Home", "Work"}));
    EXPECT_EQ(f->task().category, "Gone") << "stored unchanged until OK";
}

TEST_F(ScheduleFormTest, TheAlarmSoundIsRememberedAndPlayFallsBackToChoosingOne) {
    auto f = form(FormMode::Insert);
    EXPECT_FALSE(f->panels().alarmFile);

    // A blank sound with the alarm on: Play opens the chooser, and the focus goes to Browse.
    f->setAlarm(true);
    EXPECT_TRUE(f->panels().alarmFile);
    runtime.answerFileDialog("/snd/bell.wav");
    EXPECT_EQ(f->play(), ScheduleForm::PlayOutcome::FocusBrowse);
    EXPECT_EQ(runtime.fileDialogs.back().title, "Select WAV File for Alarm");
    EXPECT_EQ(runtime.fileDialogs.back().filter, "WAV Files|*.WAV");
    EXPECT_EQ(f->task().alarmFile, "/snd/bell.wav");
    EXPECT_EQ(IniFile(ini()).read("Settings", "LastWAVFile"), "/snd/bell.wav");

    EXPECT_EQ(f->play(), ScheduleForm::PlayOutcome::Playing);
    EXPECT_EQ(sound.played, std::vector<std::string>{"/snd/bell.wav"});
    sound.playable = false;
    EXPECT_EQ(f->play(), ScheduleForm::PlayOutcome::FocusBrowse);
    f->cancel();

    // The next task's alarm starts with the sound last chosen.
    auto next = form(FormMode::Insert);
    next->setAlarm(true);
    EXPECT_EQ(next->task().alarmFile, "/snd/bell.wav");
}

TEST_F(ScheduleFormTest, OkStampsTheTaskAndAOnceTaskLosesItsExceptions) {
    {
        auto f = form(FormMode::Insert);
        f->task().description = "Dentist";
        f->messageEntered();
        EXPECT_EQ(f->task().message, "Dentist") << "a blank message starts as the description";
        EXPECT_EQ(f->ok(), SaveOutcome::Saved);
    }
    ASSERT_EQ(tasks().size(), 1u);
    const ScheduleRecord added = tasks()[0];
    EXPECT_EQ(added.description, "Dentist");
    EXPECT_EQ(added.networkUser, "station7");
    EXPECT_EQ(added.lastChangeDate, Date::fromYmd(2026, 3, 4));
    EXPECT_EQ(added.originalId, added.id);

    schedule.record().id = added.id;
    read(schedule, "SCH:KeyID");
    auto f = form(FormMode::Change, schedule.recordNumber());
    f->setScheduleType("Once");
    f->task().exceptWeekends = 1;
    f->task().exceptHolidays = 1;
    f->task().exceptTime = 1;
    f->task().exceptTimeBegin = Time::fromHms(12, 0);
    f->task().shiftType = "Next Day";
    EXPECT_EQ(f->ok(), SaveOutcome::Saved);
    const std::vector<ScheduleRecord> stored = tasks();
    ASSERT_EQ(stored.size(), 1u) << "no one-time copy for a task that runs once";
    const ScheduleRecord& t = stored[0];
    EXPECT_EQ(t.scheduleType, "Once");
    EXPECT_EQ(t.exceptWeekends + t.exceptHolidays + t.exceptTime, 0);
    EXPECT_EQ(t.exceptTimeBegin, 0);
    EXPECT_TRUE(runtime.boxes().empty());
}

TEST_F(ScheduleFormTest, ACopyTakesTheScriptWhichCancelRemovesAgain) {
    const std::int64_t rec = storeTask(3, "Day of Week", Date::fromYmd(2026, 3, 9));
    schedule.record().completed = 1;
    schedule.record().disabled = 1;
    ASSERT_EQ(schedule.put(), 0);
    addStep(3, 1);
    addStep(3, 2);

    auto f = form(FormMode::Insert, rec);
    EXPECT_TRUE(f->copying());
    EXPECT_EQ(f->task().id, 4);
    EXPECT_EQ(f->task().description, "Task 3");
    EXPECT_EQ(f->task().completed + f->task().disabled, 0);
    EXPECT_EQ(steps().size(), 4u);
    EXPECT_EQ(f->cancel(), SaveOutcome::Cancelled);
    EXPECT_EQ(steps().size(), 2u);
    ASSERT_EQ(tasks().size(), 1u);

    auto kept = form(FormMode::Insert, rec);
    EXPECT_EQ(kept->ok(), SaveOutcome::Saved);
    EXPECT_EQ(steps().size(), 4u);
    EXPECT_EQ(tasks().size(), 2u);
}

TEST_F(ScheduleFormTest, AChangeIsSavedAndADeleteAsksFirst) {
    const std::int64_t rec = storeTask(8, "Day of Week", Date::fromYmd(2026, 3, 9));
    addStep(8, 1);
    {
        auto f = form(FormMode::Change, rec);
        f->task().description = "Renamed";
        EXPECT_EQ(f->ok(), SaveOutcome::Saved);
    }
    EXPECT_EQ(tasks()[0].description, "Renamed");

    auto d = form(FormMode::Delete, rec);
    runtime.answerNext(Button::Ok);
    EXPECT_EQ(d->ok(), SaveOutcome::Saved);
    EXPECT_EQ(warningsShown(), std::vector<int>{32});
    EXPECT_TRUE(tasks().empty());
    EXPECT_TRUE(steps().empty());
}

TEST_F(ScheduleFormTest, AChangeOverAnotherStationsSaveShowsTheirVersionWithoutItsOwnNotice) {
    const std::int64_t rec = storeTask(6, "Day of Week", Date::fromYmd(2026, 3, 9));
    auto f = form(FormMode::Change, rec);
    f->task().description = "Mine";

    CatalogTable<ScheduleRecord> other(scheduleLayout());
    ASSERT_EQ(other.open(), 0);
    ASSERT_EQ(other.getByNumber(rec), 0);
    other.record().description = "Theirs";
    ASSERT_EQ(other.put(), 0);
    other.close();

    EXPECT_EQ(f->ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(warningsShown(), std::vector<int>{15});
    EXPECT_EQ(runtime.lastBox().request.text, "This record was changed by another station.");
    EXPECT_EQ(f->task().description, "Theirs") << "the form shows the other station's version";
    f->task().description = "Mine again";
    EXPECT_EQ(f->ok(), SaveOutcome::Saved);
    EXPECT_EQ(tasks()[0].description, "Mine again");
}

}  // namespace
}  // namespace cm::test
