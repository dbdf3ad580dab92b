#include "schedule/search_schedule.h"

#include <charconv>

#include "base/picture.h"
#include "ports/runtime.h"
#include "schedule/schedule_form.h"
#include "store/warning_reporter.h"

namespace cm {

namespace {

constexpr int kWarnRetrievalError = 35;
constexpr std::string_view kNumberPicture = "n-14";

using Op = SearchOperator;

SearchKind kindOf(int field) { return kSearchFields[static_cast<std::size_t>(field)].kind; }

}  // namespace

SearchSchedule::SearchSchedule(Services services, Table<ScheduleRecord>& schedule, Table<TagFileRecord>& tags)
    : m_services(std::move(services)),
      m_schedule(schedule),
      m_marks(tags),
      m_scan(schedule, m_marks),
      m_progress(m_services.timers) {
    m_progress.setFinished([this](ProgressOutcome) { scanEnded(m_matched); });
}

SearchSchedule::~SearchSchedule() {
    m_progress.setFinished({});
    m_progress.stop();
}

void SearchSchedule::notify() {
    if (m_changed) m_changed();
}

void SearchSchedule::box(std::string_view text) {
    MessageBoxRequest request;
    request.text = std::string(text);
    request.icon = MessageIcon::Exclamation;
    request.owner = Owner::Window;
    m_services.runtime.messageBox(request);
}

std::string SearchSchedule::pictureOf(int field) const {
    switch (kindOf(field)) {
        case SearchKind::Date:
            return m_services.datePicture;
        case SearchKind::Time:
            return std::string(ScheduleForm::kTimePicture);
        case SearchKind::Number:
            return std::string(kNumberPicture);
        default:
            return {};
    }
}

std::string SearchSchedule::valueText(int field, const ScheduleRecord& record) const {
    const double n = SearchServices::numberOf(field, record);
    switch (kindOf(field)) {
        case SearchKind::Date:
            return formatDate(static_cast<std::int32_t>(n), pictureOf(field));
        case SearchKind::Time:
            return formatTime(static_cast<std::int32_t>(n), pictureOf(field));
        // A number field left blank shows blank, as the dates do.
        case SearchKind::Number:
            return n == 0 ? std::string() : std::to_string(static_cast<std::int64_t>(n));
        case SearchKind::Flag:
            return std::to_string(static_cast<std::int64_t>(n));
        default:
            return SearchServices::textOf(field, record);
    }
}

bool SearchSchedule::setValueText(int field, std::string_view text) {
    const Picture picture = Picture::compile(pictureOf(field));
    std::optional<std::int64_t> number;
    switch (kindOf(field)) {
        case SearchKind::Date:
            if (const auto d = picture.parseDate(text)) number = *d;
            break;
        case SearchKind::Time:
            if (const auto t = picture.parseTime(text)) number = *t;
            break;
        case SearchKind::Number:
            if (const auto v = picture.parseNumber(text)) number = static_cast<std::int64_t>(*v);
            break;
        case SearchKind::Flag:
            if (text == "0" || text == "1") number = text == "1" ? 1 : 0;
            break;
        default:
            SearchServices::setText(field, m_values, text);
            return true;
    }
    if (!number) return false;
    SearchServices::setNumber(field, m_values, *number);
    return true;
}

void SearchSchedule::fieldAccepted(int field) {
    if (m_state != State::Query) return;
    // A field with an operator keeps it, even when its value is blanked again.
    if (m_ops[static_cast<std::size_t>(field)] == Op::kNone)
        m_ops[static_cast<std::size_t>(field)] = kSearchFields[static_cast<std::size_t>(field)].defaultOperator;
    notify();
}

void SearchSchedule::blank(int field) {
    if (SearchServices::isTextual(kindOf(field)))
        SearchServices::setText(field, m_values, {});
    else
        SearchServices::setNumber(field, m_values, 0);
}

void SearchSchedule::searchType() {
    if (m_state != State::Query) return;
    if (m_current < 0) {
        box(kNoDataField);
        return;
    }
    const auto index = static_cast<std::size_t>(m_current);
    const SearchKind kind = kindOf(m_current);
    const int chosen = m_services.prompts.chooseOperator(kind, m_ops[index]);
    if (chosen < 0) return;
    const auto op = static_cast<std::int16_t>(chosen);
    if (op == Op::kNone) {
        m_ops[index] = Op::kNone;
        blank(m_current);
    } else if (Op::isRange(op) && kind != SearchKind::Choice && kind != SearchKind::Flag &&
               kind != SearchKind::Message) {
        SecondValue entry = m_seconds.count(m_current) ? m_seconds[m_current] : SecondValue{};
        std::string first = valueText(m_current, m_values);
        std::string second;
        if (SearchServices::isTextual(kind)) {
            second = entry.text;
        } else {
            ScheduleRecord holder;
            SearchServices::setNumber(m_current, holder, static_cast<std::int64_t>(entry.number));
            second = valueText(m_current, holder);
        }
        if (!m_services.prompts.askRange(pictureOf(m_current), first, second)) return;
        // The second value read through the field itself, so both take the same picture.
        const ScheduleRecord kept = m_values;
        if (!setValueText(m_current, second)) {
            m_services.runtime.beep();
            return;
        }
        if (SearchServices::isTextual(kind))
            entry.text = second;
        else
            entry.number = SearchServices::numberOf(m_current, m_values);
        m_values = kept;
        if (!setValueText(m_current, first)) {
            m_services.runtime.beep();
            return;
        }
        m_seconds[m_current] = entry;
        m_ops[index] = op;
    } else {
        m_ops[index] = op;
    }
    notify();
}

void SearchSchedule::beginSearch() {
    if (m_state == State::Showing) {
        findNext();
        return;
    }
    if (m_state != State::Query) return;
    std::vector<SearchCriterion> criteria = captureCriteria(m_values, m_ops, m_seconds);
    if (criteria.empty()) {
        box(kNoField);
        return;
    }
    const std::int64_t marked = m_marks.countMarks(SearchMarks::kScheduleTable);
    m_mode = m_services.prompts.chooseSearchMode(SearchMarks::kScheduleTable, marked);
    if (m_mode == SearchMode::GiveUp) return;
    if (m_mode == SearchMode::Select && marked > 0) {
        MessageBoxRequest question;
        question.text = std::string(kClearQuestion);
        question.icon = MessageIcon::Question;
        question.buttons = kButtonsYesNo;
        question.owner = Owner::Window;
        if (m_services.runtime.messageBox(question) == Button::Yes) m_marks.clearMarks(SearchMarks::kScheduleTable);
    }
    // The criteria go back into the form as captured: texts in capitals.
    m_captured = m_values;
    for (const SearchCriterion& c : criteria)
        if (SearchServices::isTextual(kindOf(c.field))) SearchServices::setText(c.field, m_captured, c.text);
    m_found = 0;
    if (!m_scan.start(std::move(criteria), m_mode == SearchMode::Unselect)) {
        WarningReporter(m_services.runtime).show(kWarnRetrievalError, "Schedule", {}, m_schedule.lastError());
        return;
    }
    runScan();
}

void SearchSchedule::runScan() {
    m_state = State::Scanning;
    m_matched = false;
    m_scanFailed = false;
    notify();
    ProgressOptions options;
    options.caption = std::string(kProgressCaption);
    options.line = std::to_string(m_found) + std::string(kFoundSuffix);
    options.showCompleted = false;
    options.trimPercent = true;
    m_progress.start(m_services.progressView(), std::move(options), [this] { return step(); });
}

ProgressStep SearchSchedule::step() {
    int budget = kRecordsPerTick;
    while (budget > 0) {
        const std::int64_t before = m_scan.read();
        const ScheduleScan::Result result = m_scan.next(budget);
        budget -= static_cast<int>(m_scan.read() - before);
        switch (result) {
            case ScheduleScan::Result::Batch:
                return {false, m_scan.percent()};
            case ScheduleScan::Result::Failed:
                m_scanFailed = true;
                return {true, m_scan.percentSoFar()};
            case ScheduleScan::Result::End:
                return {true, m_scan.percentSoFar()};
            case ScheduleScan::Result::Match:
                break;
        }
        ++m_found;
        m_progress.setLine(std::to_string(m_found) + std::string(kFoundSuffix));
        if (m_mode == SearchMode::Find) {
            m_matched = true;
            return {true, m_scan.percentSoFar()};
        }
        const std::int64_t record = m_schedule.recordNumber();
        if (m_mode == SearchMode::Select)
            m_marks.markTask(SearchMarks::kScheduleTable, record, m_schedule.record().id);
        else
            m_marks.unmarkTask(SearchMarks::kScheduleTable, record);
    }
    return {false, m_scan.percent()};
}

void SearchSchedule::scanEnded(bool matched) {
    if (m_scanFailed)
        WarningReporter(m_services.runtime).show(kWarnRetrievalError, "Schedule", {}, m_schedule.lastError());
    if (m_mode == SearchMode::Find) {
        if (matched) {
            m_values = m_schedule.record();
            m_shownRecord = m_schedule.recordNumber();
            m_state = State::Showing;
            notify();
            return;
        }
        box(m_found > 0 ? kNoMore : kNoMatch);
        backToQuery();
        return;
    }
    // Select and unselect: what was marked or unmarked stays so, even after Cancel.
    if (m_found == 0) {
        box(kNoMatch);
        backToQuery();
        return;
    }
    m_state = State::Closed;
    m_response = Response::Cancelled;
    notify();
}

void SearchSchedule::findNext() {
    if (m_state != State::Showing) return;
    runScan();
}

std::int64_t SearchSchedule::editThis() {
    if (m_state != State::Showing) return 0;
    m_state = State::Edit;
    notify();
    return m_shownRecord;
}

void SearchSchedule::backToQuery() {
    m_values = m_captured;
    m_shownRecord = 0;
    m_state = State::Query;
    notify();
}

void SearchSchedule::cancel() {
    switch (m_state) {
        case State::Scanning:
            m_progress.cancelPressed();
            break;
        case State::Showing:
            backToQuery();
            break;
        case State::Query:
            m_state = State::Closed;
            m_response = Response::Cancelled;
            notify();
            break;
        default:
            break;
    }
}

}  // namespace cm
