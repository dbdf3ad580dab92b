#include "schedule/ui/calendar_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/qt_placement.h"
#include "shell/ui/qt_text.h"

namespace cm {

namespace {

// Sizes in dialog units of the window's font: a quarter of the average character width
// across, an eighth of the line height down.
constexpr int kDayWidth = 18, kDayHeight = 14;
constexpr int kArrowWidth = 14;
constexpr int kMonthWidth = 16, kYearWidth = 24;
constexpr int kScheduleTypeWidth = 90;

int across(const QWidget& w, int units) { return units * w.fontMetrics().averageCharWidth() / 4; }
int down(const QWidget& w, int units) { return units * w.fontMetrics().height() / 8; }

QPushButton* arrow(QWidget* parent, const char* text, const char* name, const char* tip) {
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(name);
    b->setToolTip(QString::fromLatin1(tip));
    b->setAutoDefault(false);
    b->setFixedWidth(across(*parent, kArrowWidth));
    return b;
}

QLineEdit* numberField(QWidget* parent, const char* name, int digits, int units) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(name);
    f->setMaxLength(digits);
    f->setAlignment(Qt::AlignRight);
    f->setInputMethodHints(Qt::ImhDigitsOnly);
    f->setFixedWidth(across(*parent, units) + f->textMargins().left() + f->textMargins().right());
    return f;
}

}  // namespace

CalendarWindow::CalendarWindow(Runtime& runtime, const Clock& clock, std::int32_t startDate, std::string_view title,
                               std::string_view filter, std::optional<ScheduleRecord> task,
                               std::filesystem::path positionIni, QWidget* parent)
    : QDialog(parent, kBoxWindowFlags),
      m_calendar(runtime, clock, startDate, title, filter, std::move(task)),
      m_result(m_calendar.close()) {
    setObjectName("calendarWindow");
    setWindowTitle(qs(m_calendar.caption()));
    setWindowModality(Qt::WindowModal);

    m_scheduleType = new QLineEdit(qs(m_calendar.scheduleTypeText()), this);
    m_scheduleType->setObjectName("scheduleTypeField");
    m_scheduleType->setReadOnly(true);
    m_scheduleType->setFocusPolicy(Qt::NoFocus);
    m_scheduleType->setFixedWidth(across(*this, kScheduleTypeWidth));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(across(*this, 1));
    grid->setVerticalSpacing(down(*this, 1));
    for (int column = 0; column < Calendar::kColumns; ++column) {
        auto* heading = new QLabel(qs(Calendar::kWeekdays[static_cast<std::size_t>(column)]), this);
        heading->setObjectName(QStringLiteral("weekday%1").arg(column));
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, column);
    }
    for (int cell = 0; cell < Calendar::kCells; ++cell) {
        auto* day = new QPushButton(this);
        day->setObjectName(QStringLiteral("day%1").arg(cell));
        day->setAutoDefault(false);
        day->setFixedSize(across(*this, kDayWidth), down(*this, kDayHeight));
        // A hidden day keeps its place, so the grid never shifts under the mouse.
        QSizePolicy policy = day->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        day->setSizePolicy(policy);
        connect(day, &QPushButton::clicked, this, [this, cell] { chooseDay(cell); });
        grid->addWidget(day, 1 + cell / Calendar::kColumns, cell % Calendar::kColumns);
        m_days[static_cast<std::size_t>(cell)] = day;
    }

    auto* navigation = new QHBoxLayout;
    QPushButton* priorMonth = arrow(this, "<", "previousMonthButton", "Previous month");
    QPushButton* nextMonth = arrow(this, ">", "nextMonthButton", "Next month");
    QPushButton* priorYear = arrow(this, "<", "previousYearButton", "Previous year");
    QPushButton* nextYear = arrow(this, ">", "nextYearButton", "Next year");
    m_month = numberField(this, "monthField", 2, kMonthWidth);
    m_year = numberField(this, "yearField", 4, kYearWidth);
    auto* monthLabel = new QLabel(qs(Calendar::kMonthLabel), this);
    monthLabel->setBuddy(m_month);
    auto* yearLabel = new QLabel(qs(Calendar::kYearLabel), this);
    yearLabel->setBuddy(m_year);
    navigation->addWidget(priorMonth);
    navigation->addWidget(monthLabel);
    navigation->addWidget(m_month);
    navigation->addWidget(nextMonth);
    navigation->addStretch(1);
    navigation->addWidget(priorYear);
    navigation->addWidget(yearLabel);
    navigation->addWidget(m_year);
    navigation->addWidget(nextYear);

    auto* closeButton = new QPushButton(qs(Calendar::kClose), this);
    closeButton->setObjectName("closeButton");
    closeButton->setAutoDefault(false);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scheduleType, 0, Qt::AlignLeft);
    layout->addLayout(grid);
    layout->addLayout(navigation);
    layout->addLayout(closeRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(priorMonth, &QPushButton::clicked, this, [this] {
        m_calendar.previousMonth();
        showMonth();
    });
    connect(nextMonth, &QPushButton::clicked, this, [this] {
        m_calendar.nextMonth();
        showMonth();
    });
    connect(priorYear, &QPushButton::clicked, this, [this] {
        m_calendar.previousYear();
        showMonth();
    });
    connect(nextYear, &QPushButton::clicked, this, [this] {
        m_calendar.nextYear();
        showMonth();
    });
    connect(m_month, &QLineEdit::editingFinished, this, &CalendarWindow::takeMonth);
    connect(m_year, &QLineEdit::editingFinished, this, &CalendarWindow::takeYear);
    connect(closeButton, &QPushButton::clicked, this, &CalendarWindow::reject);

    showMonth();
    rememberPlacement(*this, std::move(positionIni), std::string(Calendar::kProcedure));
}

CalendarWindow::~CalendarWindow() = default;

std::int32_t CalendarWindow::pickDate(Runtime& runtime, const Clock& clock, std::int32_t startDate,
                                      std::string_view title, std::string_view filter,
                                      std::optional<ScheduleRecord> task, std::filesystem::path positionIni,
                                      QWidget* parent) {
    CalendarWindow window(runtime, clock, startDate, title, filter, std::move(task), std::move(positionIni), parent);
    window.exec();
    return window.result();
}

void CalendarWindow::showMonth() {
    for (int cell = 0; cell < Calendar::kCells; ++cell) {
        const Calendar::Cell& c = m_calendar.cells()[static_cast<std::size_t>(cell)];
        QPushButton* b = m_days[static_cast<std::size_t>(cell)];
        b->setText(c.day ? QString::number(c.day) : QString());
        b->setEnabled(c.enabled);
        b->setVisible(c.day != 0);
    }
    m_month->setText(QString::number(m_calendar.month()));
    m_year->setText(QStringLiteral("%1").arg(m_calendar.year(), 4, 10, QLatin1Char('0')));
}

void CalendarWindow::chooseDay(int cell) {
    if (const auto date = m_calendar.choose(cell)) {
        m_result = *date;
        accept();
    }
}

void CalendarWindow::takeMonth() {
    if (m_checking || m_month->text() == QString::number(m_calendar.month())) return;
    m_checking = true;
    if (m_calendar.setMonthText(m_month->text().toStdString())) {
        showMonth();
    } else {
        m_month->setFocus();
        m_month->selectAll();
    }
    m_checking = false;
}

void CalendarWindow::takeYear() {
    if (m_checking || m_year->text().toInt() == m_calendar.year()) return;
    m_checking = true;
    if (m_calendar.setYearText(m_year->text().toStdString())) {
        showMonth();
    } else {
        m_year->setFocus();
        m_year->selectAll();
    }
    m_checking = false;
}

void CalendarWindow::reject() {
    m_result = m_calendar.close();
    QDialog::reject();
}

void CalendarWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_focused) {
        m_focused = true;
        QPushButton* start = m_days[static_cast<std::size_t>(m_calendar.focusCell())];
        if (start->isEnabled()) start->setFocus();
    }
}

}  // namespace cm
