/*
 * Puts ui::Host on Qt. Boxes and file or folder dialogs block in their own event loops while a
 * ui::Dispatcher::Busy is held. Forms instead get one FormDialog each, built by dialogFor on first
 * use and kept until closeAll. When autoAnswer or autoFileName is set, boxes and dialogs are
 * answered without being shown. runLong polls a worker thread's reports into a progress dialog,
 * and QtTimers gives each ui::Timer a QTimer of its own.
 */
#include "qt/QtHost.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <exception>
#include <mutex>
#include <thread>

#include <QDir>
#include <QEventLoop>
#include <QProgressDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "qt/Windows.h"

namespace qt {

// Each name|patterns pair becomes one Qt filter, with ';' between patterns turned into spaces and
// the patterns added in brackets unless the name already has one: "Text|*.txt;*.log|All|*.*" gives
// "Text (*.txt *.log);;All (*.*)".
QString toQtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int k = 0; k + 1 < parts.size(); k += 2) {
        const QString& name = parts[k];
        QString patterns = parts[k + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << (name.contains(QLatin1Char('(')) ? name : name + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    // A lone non-empty part left after the last pair is passed on as it stands.
    if (parts.size() % 2 == 1 && !parts.back().isEmpty()) out << parts.back();
    return out.join(QStringLiteral(";;"));
}

QtHost::QtHost() = default;

QtHost::~QtHost() { closeAll(); }

void QtHost::closeAll() { dialogs_.clear(); }

ui::Host::Answer QtHost::messageBox(const std::string& caption, const std::string& text, bool stopButton) {
    if (autoAnswer) {
        boxes.push_back({caption, text});
        return *autoAnswer;
    }
    // The box's own event loop must not let timers tick.
    ui::Dispatcher::Busy busy;
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, mainWindow);
    QPushButton* stop = stopButton ? box.addButton(QStringLiteral("Stop test"), QMessageBox::RejectRole) : nullptr;
    box.exec();
    // Closing the box in any way other than with the Stop button answers Ok.
    return stop && box.clickedButton() == stop ? Answer::Stop : Answer::Ok;
}

int QtHost::choose(const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) {
    if (autoAnswer) {
        boxes.push_back({caption, text});
        // An automatic Ok picks the first button; Stop, or an empty button list, gives -1, as a
        // cancel would.
        return *autoAnswer == Answer::Ok && !buttons.empty() ? 0 : -1;
    }
    ui::Dispatcher::Busy busy;
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::NoButton, mainWindow);
    std::vector<QPushButton*> pushed;
    for (const std::string& b : buttons) pushed.push_back(box.addButton(QString::fromStdString(b), QMessageBox::AcceptRole));
    box.addButton(QMessageBox::Cancel);
    if (!pushed.empty()) box.setDefaultButton(pushed.front());
    box.exec();
    for (std::size_t k = 0; k < pushed.size(); ++k)
        if (box.clickedButton() == pushed[k]) return static_cast<int>(k);
    // Cancel, or closing the box, matches no button of the list.
    return -1;
}

namespace {
// The settings key of a dialog's filter: its name part, in letters and digits.
QString directoryKey(const std::string& filter) {
    // Only the part before the first '|' counts, and each run of other characters becomes one '_':
    // "Text files (*.txt)|*.txt" gives "directories/Text_files_txt_".
    QString name = QString::fromStdString(filter).section(QLatin1Char('|'), 0, 0);
    QString key;
    for (const QChar c : name)
        if (c.isLetterOrNumber()) key += c;
        else if (!key.endsWith(QLatin1Char('_'))) key += QLatin1Char('_');
    return QStringLiteral("directories/") + (key.isEmpty() ? QStringLiteral("any") : key);
}
}  // namespace

QString QtHost::lastDirectory(const std::string& filter) const {
    // This run's choice comes first, then the one saved by an earlier run, else an empty path.
    if (auto it = directories_.find(filter); it != directories_.end()) return it->second;
    return settings ? settings->value(directoryKey(filter)).toString() : QString();
}

void QtHost::rememberDirectory(const std::string& filter, const std::string& fileName) {
    // A cancelled dialog returns an empty name, which keeps the last directory.
    if (fileName.empty()) return;
    const QString dir = QFileInfo(QString::fromStdString(fileName)).absolutePath();
    directories_[filter] = dir;
    if (settings) settings->setValue(directoryKey(filter), dir);
}

FormDialog& QtHost::dialogFor(ui::Form& form) {
    // operator[] adds an empty slot for a new form, so the dialog is built once here and reused on
    // every later showing.
    auto& slot = dialogs_[&form];
    if (!slot) {
        auto it = pictures_.find(&form);
        const Picture picture = it == pictures_.end() ? Picture{} : it->second;
        slot = std::make_unique<FormDialog>(form, picture.picture, mainWindow, picture.overControls, dialogFilter);
        // The scaling and the panel flag are read only here, so settings made after the dialog is
        // built do not reach it.
        if (auto s = scaling_.find(&form); s != scaling_.end()) slot->scaleWithWindow(s->second);
        slot->panelWhenMinimised = panelWhenMinimised_.count(&form) != 0;
    }
    return *slot;
}

void QtHost::showModal(ui::Form& form) {
    FormDialog& dialog = dialogFor(form);
    if (dialog.isVisible()) {
        // Open already (as a panel): it stays so.
        dialog.raise();
        dialog.activateWindow();
        return;
    }
    // A dialog that was made a panel is put back under the main window before it is shown modal.
    dialog.attachTo(mainWindow);
    form.show();
    // Modal to the main window but without an event loop of its own: the
    // handler that opened it returns, and the test's timers keep ticking.
    // The dialog marks the form hidden when it closes.
    dialog.open();
}

void QtHost::showPanel(ui::Form& form) {
    FormDialog& dialog = dialogFor(form);
    // A dialog that is already visible, even one shown modal, is only raised, not made a panel.
    if (!dialog.isVisible()) {
        dialog.makePanel();
        form.show();
        dialog.show();
    }
    dialog.raise();
    dialog.activateWindow();
}

std::string QtHost::fileName(bool save, const std::string& filter) {
    std::string name;
    if (autoFileName) {
        name = *autoFileName;
    } else {
        ui::Dispatcher::Busy busy;
        const QString dir = lastDirectory(filter), qtFilter = toQtFilter(filter);
        name = (save ? QFileDialog::getSaveFileName(mainWindow, QString(), dir, qtFilter)
                     : QFileDialog::getOpenFileName(mainWindow, QString(), dir, qtFilter))
                   .toStdString();
    }
    // Automatic names are remembered too, so the next dialog starts where a scripted run left off.
    rememberDirectory(filter, name);
    return name;
}

std::string QtHost::folderName(const std::string& title) {
    // The folder dialog's last place is kept under its own key.
    const std::string key = "Folder|*";
    std::string name;
    if (autoFileName) {
        name = *autoFileName;
    } else {
        ui::Dispatcher::Busy busy;
        name = QFileDialog::getExistingDirectory(mainWindow, QString::fromStdString(title), lastDirectory(key))
                   .toStdString();
    }
    // Appending "/." makes absolutePath() give the chosen folder itself rather than its parent.
    if (!name.empty()) rememberDirectory(key, name + "/.");
    return name;
}

// The work's reports go into shared under its mutex and only set fresh. A timer on this thread
// copies the latest report into the dialog every progressInterval milliseconds, so the worker
// never touches a widget. Each report returns false once Cancel has been pressed, and the work is
// left to stop itself. The result is false after a cancel, and an exception thrown by the work is
// rethrown here once the thread has ended.
bool QtHost::runLong(const std::string& title, const std::function<void(const Report&)>& work) {
    // As behind a box: no tick of the program runs while the work does.
    ui::Dispatcher::Busy busy;
    // What the work reports, taken by the dialog on its own thread.
    struct Shared {
        std::mutex mu;
        double fraction = 0;
        std::string text;
        bool fresh = false;
        std::atomic<bool> stop{false}, done{false};
        std::exception_ptr failure;
    } shared;
    // The bar runs from 0 to 1000, so a fraction of 0.25 shows as 250.
    QProgressDialog dialog(QString::fromStdString(title), QStringLiteral("Cancel"), 0, 1000, mainWindow);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(460);
    // Reaching the maximum neither closes nor resets the dialog; it goes only when this function
    // returns.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    QEventLoop loop;
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        shared.stop = true;
        dialog.setLabelText(QStringLiteral("Stopping..."));
    });
    QTimer poll;
    poll.setInterval(progressInterval);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        {
            std::lock_guard lock(shared.mu);
            // After Cancel, later reports no longer replace the "Stopping..." label.
            if (shared.fresh && !shared.stop) {
                dialog.setValue(static_cast<int>(std::clamp(shared.fraction, 0.0, 1.0) * 1000));
                dialog.setLabelText(QString::fromStdString(shared.text));
            }
            shared.fresh = false;
        }
        // The loop ends on the first poll after the work is done, up to one interval late.
        if (shared.done) loop.quit();
    });
    std::thread worker([&] {
        try {
            work([&](double fraction, const std::string& text) {
                std::lock_guard lock(shared.mu);
                shared.fraction = fraction;
                shared.text = text;
                shared.fresh = true;
                return !shared.stop.load();
            });
        } catch (...) {
            shared.failure = std::current_exception();
        }
        shared.done = true;
    });
    dialog.show();
    poll.start();
    loop.exec();
    // The worker holds references to shared and to the dialog, so it is joined before they go out
    // of scope.
    worker.join();
    if (shared.failure) std::rethrow_exception(shared.failure);
    return !shared.stop;
}

std::uint32_t QtHost::wallClockSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

// ---- timers ---------------------------------------------------------------------

QtTimers::QtTimers(ui::Scheduler& scheduler) : scheduler_(scheduler) {
    // scheduler_.now is read from this clock, in milliseconds since the timers were set up.
    clock_.start();
    // Timers that already exist are armed now, and any later change re-arms its timer through
    // onTimerChanged.
    for (ui::Timer* t : scheduler_.timers) arm(*t);
    scheduler_.onTimerChanged = [this](ui::Timer& t) { arm(t); };
}

QtTimers::~QtTimers() {
    // Unhooked first, so a timer change during teardown reaches no destroyed object.
    scheduler_.onTimerChanged = nullptr;
    for (auto& [t, q] : timers_) delete q;
}

bool QtTimers::armed(const ui::Timer& t) const {
    auto it = timers_.find(&t);
    return it != timers_.end() && it->second->isActive();
}

QTimer* QtTimers::timerFor(ui::Timer& t) {
    QTimer*& q = timers_[&t];
    if (!q) {
        // Created without a parent; the destructor deletes each one.
        q = new QTimer;
        q->setTimerType(Qt::PreciseTimer);
        QObject::connect(q, &QTimer::timeout, q, [this, &t] {
            // The scheduler's time is brought up to date just before each tick.
            scheduler_.now = clock_.elapsed();
            t.tick();
        });
    }
    return q;
}

void QtTimers::arm(ui::Timer& t) {
    // A disabled timer stops as well, and its QTimer is kept for a later arm.
    QTimer* q = timerFor(t);
    // An interval of 0 never fires.
    if (t.enabled() && t.interval() > 0) q->start(t.interval());
    else q->stop();
}

}  // namespace qt
