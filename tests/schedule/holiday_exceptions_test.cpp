#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/date.h"
#include "schedule/exceptions_form.h"
#include "schedule/holiday_form.h"
#include "schedule/holiday_list.h"
#include "store/integrity_fixture.h"
#include "store/tables/holiday_record.h"

namespace cm::test {
namespace {

using Flag = ExceptionsForm::Flag;

TEST(ExceptionsFormTest, WeekendsAndWeekdaysLockEachOtherOutAndTheActionWaitsForADayException) {
    FakeRuntime runtime;
    ScheduleRecord task;
    task.shiftType = "Previous Day";
    ExceptionsForm form(task, runtime);
    EXPECT_EQ(form.enabling(), (ExceptionsForm::Enabling{true, true, false, false}));
    EXPECT_EQ(form.shiftChoice(), 1) << "the action keeps its value while disabled";

    form.setFlag(Flag::Weekends, true);
    EXPECT_EQ(form.enabling(), (ExceptionsForm::Enabling{true, false, true, false}));
    form.setFlag(Flag::Weekdays, true);
    EXPECT_EQ(task.exceptWeekdays, 0) << "weekdays cannot be ticked while weekends are";
    form.setFlag(Flag::Weekends, false);
    form.setFlag(Flag::Weekdays, true);
    EXPECT_EQ(form.enabling(), (ExceptionsForm::Enabling{false, true, true, false}));
    form.setFlag(Flag::Weekdays, false);
    form.setFlag(Flag::Holidays, true);
    EXPECT_TRUE(form.enabling().action);

    form.setFlag(Flag::TimeRange, true);
    EXPECT_TRUE(form.enabling().timeRange);
    EXPECT_TRUE(form.acceptTime(ExceptionsForm::TimeField::Begin, "12:30"));
    EXPECT_EQ(form.timeText(ExceptionsForm::TimeField::Begin), "12:30PM");
    EXPECT_FALSE(form.acceptTime(ExceptionsForm::TimeField::End, "25:99"));
    EXPECT_EQ(runtime.beeps, 1);

    form.chooseShift(0);
    EXPECT_EQ(task.shiftType, "Skip (to Next Valid") << "stored cut to 20 characters";
    EXPECT_EQ(form.shiftChoice(), 0);
}

class HolidayFormTest : public IntegrityFixture {
protected:
    void SetUp() override {
        IntegrityFixture::SetUp();
        ASSERT_TRUE(openOrCreateTable(holidays, runtime));
    }
    void TearDown() override {
        holidays.close();
        IntegrityFixture::TearDown();
    }
    std::unique_ptr<HolidayForm> form(FormMode mode, std::int64_t recordNumber = 0) {
        auto f = std::make_unique<HolidayForm>(mode, recordNumber, runtime, "d2", lastSaved);
        EXPECT_TRUE(f->open());
        return f;
    }

    CatalogTable<HolidayRecord> holidays{holidaysLayout()};
    std::optional<HolidayRecord> lastSaved;
};

TEST_F(HolidayFormTest, ASecondHolidayOnTheSameDateIsRefusedAndDittoRecallsTheLastOneSaved) {
    auto f = form(FormMode::Insert);
    EXPECT_EQ(f->caption(), "Adding a Holiday");
    f->setDateText("12/25/2026");
    f->setName("Christmas Day and a long tail");
    f->setAnnual(true);
    EXPECT_EQ(f->ok(), SaveOutcome::Saved);
    const auto stored = rows<HolidayRecord>(holidaysLayout());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].holiday, "Christmas Day and a");
    EXPECT_EQ(stored[0].annual, 1);

    auto again = form(FormMode::Insert);
    EXPECT_TRUE(again->ditto(HolidayForm::Field::Annual));
    EXPECT_TRUE(again->annual());
    EXPECT_TRUE(again->ditto(HolidayForm::Field::Date));
    EXPECT_EQ(again->dateText(), "12/25/2026");
    again->setName("Again");
    EXPECT_EQ(again->ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(runtime.lastBox().request.text,
              "Adding this record creates a duplicate entry for the key:HOL:KeyHolidayDate");
    EXPECT_EQ(again->badField(), HolidayForm::Field::Date);
    EXPECT_TRUE(again->duplicateDate());

    again->setDateText("");
    EXPECT_EQ(again->ok(), SaveOutcome::StayInForm);
    EXPECT_EQ(runtime.lastBox().request.title, "Invalid Entry");
    again->setDateText("12/26/2026");
    EXPECT_EQ(again->ok(), SaveOutcome::Saved);
    EXPECT_EQ(rows<HolidayRecord>(holidaysLayout()).size(), 2u);
}

TEST_F(HolidayFormTest, TheListsMenuIsGreyedWhileItIsEmpty) {
    ListController list(holidays, HolidayList::design("d2"), reporter);
    ASSERT_TRUE(list.open());
    EXPECT_EQ(list.popupMenuText(), "~&Add|~&Edit|~&Delete");
    EXPECT_FALSE(list.buttonForMenuEntry(1));
    EXPECT_TRUE(list.buttonEnabled(HolidayList::kAdd)) << "the button still adds";

    addRecord(holidays, HolidayRecord{Date::fromYmd(2026, 1, 1), "New Year", 0});
    list.refresh();
    EXPECT_EQ(list.popupMenuText(), "&Add|&Edit|&Delete");
    EXPECT_EQ(list.rows().at(0).cells, (std::vector<std::string>{"01/01/2026", "New Year", "0"}));
}

}  // namespace
}  // namespace cm::test
