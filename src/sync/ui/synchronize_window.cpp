#include "sync/ui/synchronize_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/progress_window.h"
#include "shell/ui/qt_text.h"

namespace cm {

SynchronizeWindow::SynchronizeWindow(Runtime& runtime, Timers& timers, QWidget* parent)
    : QDialog(parent, kBoxWindowFlags),
      m_synchronizer(std::make_unique<Synchronizer>(runtime, timers, qtProgressViews(this))),
      m_receive(new QPushButton("&Receive", this)),
      m_send(new QPushButton("&Send", this)),
      m_exit(new QPushButton("E&xit", this)) {
    setObjectName("synchronizeWindow");
    setWindowTitle(kCaption);

    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    for (std::size_t i = 0; i < std::size(kTextLines); ++i) {
        auto* line = new QLabel(QString::fromUtf8(kTextLines[i]), this);
        line->setObjectName(QStringLiteral("textLine%1").arg(i + 1));
        text->addWidget(line);
    }

    m_receive->setObjectName("receiveButton");
    m_send->setObjectName("sendButton");
    m_exit->setObjectName("exitButton");
    m_exit->setDefault(true);
    connect(m_receive, &QPushButton::clicked, this, [this] { runDirection(SyncDirection::Receive); });
    connect(m_send, &QPushButton::clicked, this, [this] { runDirection(SyncDirection::Send); });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_receive);
    buttons->addWidget(m_send);
    buttons->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addSpacing(fontMetrics().height());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

SynchronizeWindow::~SynchronizeWindow() = default;

void SynchronizeWindow::reject() {
    // Closing while a pass runs would leave its progress window without an owner.
    if (m_synchronizer->running()) return;
    QDialog::reject();
}

void SynchronizeWindow::setBusy(bool busy) {
    m_receive->setEnabled(!busy);
    m_send->setEnabled(!busy);
    m_exit->setEnabled(!busy);
}

void SynchronizeWindow::runDirection(SyncDirection direction) {
    if (m_synchronizer->running()) return;
    setBusy(true);
    QPointer<SynchronizeWindow> self(this);
    auto done = [self](const SyncOutcome& outcome) {
        if (!self) return;
        self->m_outcome = outcome;
        self->setBusy(false);
        // The window's job is done once a send or receive returns, whatever its end.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self) self->accept();
            },
            Qt::QueuedConnection);
    };
    if (direction == SyncDirection::Send)
        m_synchronizer->syncSend(done);
    else
        m_synchronizer->syncReceive(done);
}

}  // namespace cm
