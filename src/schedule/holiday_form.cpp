#include "schedule/holiday_form.h"

#include "base/date.h"
#include "base/fixed_text.h"
#include "ports/runtime.h"
#include "store/table_registry.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {
constexpr int kExampleYear = 2026, kExampleMonth = 12, kExampleDay = 25;
}  // namespace

HolidayForm::HolidayForm(FormMode mode, std::int64_t recordNumber, Runtime& runtime, std::string datePicture,
                         std::optional<HolidayRecord>& lastSaved)
    : m_mode(mode),
      m_recordNumber(recordNumber),
      m_runtime(runtime),
      m_datePicture(Picture::compile(datePicture)),
      m_lastSaved(lastSaved),
      m_table(holidaysLayout(), std::string(findTable("Holidays")->declaredName)),
      m_reporter(runtime) {}

HolidayForm::~HolidayForm() = default;

bool HolidayForm::open() {
    m_use = std::make_unique<TableUse>(m_table, m_runtime);
    if (!m_use->open()) return false;
    if (m_mode == FormMode::Insert) {
        m_table.clear();
    } else if (!readFormRecord(m_table, m_recordNumber, m_reporter)) {
        return false;
    }
    FormSave::Options options;
    options.notice = OtherStationNotice::ChangesShown;
    m_save = std::make_unique<FormSave>(m_table, m_mode, m_reporter, options);
    if (m_save->open() != OpenOutcome::Ready) return false;
    load(m_table.record());
    return true;
}

std::string_view HolidayForm::caption() const {
    return m_mode == FormMode::Insert   ? kInsertCaption
           : m_mode == FormMode::Change ? kChangeCaption
                                        : std::string_view();
}

void HolidayForm::load(const HolidayRecord& record) {
    m_date = m_datePicture.formatDate(record.holidayDate);
    m_name = record.holiday;
    m_annual = record.annual != 0;
}

bool HolidayForm::ditto(Field field) {
    if (!m_lastSaved) return false;
    switch (field) {
        case Field::Date:
            m_date = m_datePicture.formatDate(m_lastSaved->holidayDate);
            break;
        case Field::Name:
            m_name = m_lastSaved->holiday;
            break;
        case Field::Annual:
            m_annual = m_lastSaved->annual != 0;
            break;
    }
    return true;
}

void HolidayForm::refuse(Field field, const std::string& message) {
    m_badField = field;
    showInvalidEntry(m_runtime, message);
}

SaveOutcome HolidayForm::ok() {
    m_badField.reset();
    m_duplicate = false;
    if (!m_save) return SaveOutcome::Cancelled;
    if (m_mode == FormMode::Delete) return m_save->save();

    const auto date = m_datePicture.parseDate(m_date);
    if (!date || *date == Date::kNone) {
        // The date key leaves undated rows out, so a holiday without a date could never be listed.
        const std::string example = m_datePicture.formatDate(Date::fromYmd(kExampleYear, kExampleMonth, kExampleDay));
        refuse(Field::Date, "\"" + m_date + "\" is not a date. Type it like " + example + ".");
        return SaveOutcome::StayInForm;
    }
    HolidayRecord entered = m_table.record();
    entered.holidayDate = *date;
    entered.holiday = FixedText::stored(m_name, kNameWidth);
    entered.annual = m_annual ? 1 : 0;
    m_table.record() = entered;
    const SaveOutcome outcome = m_save->save();
    if (outcome == SaveOutcome::Saved) {
        m_lastSaved = m_table.record();
    } else if (outcome == SaveOutcome::StayInForm) {
        if (m_mode == FormMode::Insert) {
            m_duplicate = m_table.lastError().code == StoreCode::kDuplicateKey;
            m_badField = Field::Date;
        } else if (!(m_table.record() == entered)) {
            // Another station's version was loaded: the user's own values stay one Ctrl+' away.
            m_lastSaved = entered;
            load(m_table.record());
        }
    }
    return outcome;
}

SaveOutcome HolidayForm::cancel() { return m_save ? m_save->cancel() : SaveOutcome::Cancelled; }

}  // namespace cm
