#include "ui/journal/JournalRecovery.h"

#include "ui/app/ApplicationTitle.h"
#include "ui/app/OpenQuestions.h"
#include "ui/app/StandardError.h"
#include "ui/document/DocumentSlot.h"
#include "ui/files/FileStamp.h"
#include "ui/files/PosixFile.h"
#include "ui/journal/JournalStamp.h"
#include "ui/journal/SlotJournal.h"

#include <QDateTime>
#include <QFile>
#include <QMessageBox>

#include <cerrno>

#include <unistd.h>

namespace {

using posixfile::nativePath;

// A file that is missing reads as empty: a base without a log is a journal
// of no edit yet.
std::optional<std::string> bytesOf(const QString &path)
{
    posixfile::Read read = posixfile::readRegularFile(path);
    if (read)
        return std::string(read->bytes.view());
    if (read.error().stage == posixfile::ReadFailure::Stage::Open && read.error().error == ENOENT)
        return std::string();
    return std::nullopt;
}

void removeJournal(const JournalWriter::Files &files)
{
    ::unlink(nativePath(files.log).constData());
    ::unlink(nativePath(files.base).constData());
}

// Kept for the user to look at, under a name no program reads again.
QString moveAside(const JournalWriter::Files &files)
{
    const QString aside = files.base + QStringLiteral(".damaged");
    QFile::rename(files.base, aside);
    if (QFile::exists(files.log))
        QFile::rename(files.log, files.log + QStringLiteral(".damaged"));
    return aside;
}

enum class Answer { Take, Discard, Unanswered };

Answer userTakesTextBack(QWidget *parent, char slot, const QString &path, qint64 typedAtMs, bool fileChanged,
                         bool damaged)
{
    const QString when = QDateTime::fromMSecsSinceEpoch(typedAtMs).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    QString question = path.isEmpty()
        ? QStringLiteral("ページ%1 に %2 まで入力した、保存されていない内容が残っています (ファイル名なし)。\n")
              .arg(QLatin1Char(slot))
              .arg(when)
        : QStringLiteral("ページ%1 のファイル %2 に、%3 まで入力した保存されていない内容が残っています。\n")
              .arg(QLatin1Char(slot))
              .arg(path, when);
    if (fileChanged)
        question += QStringLiteral("このファイルは、その後ほかのプログラムによって変更されています。\n");
    if (damaged)
        question += QStringLiteral("控えの終わりの部分が壊れていたため、壊れる前までの編集を元に戻します。\n");
    question += QStringLiteral("この内容を元に戻しますか?\n「いいえ」を選ぶと、この内容は破棄されます。");
    QMessageBox box(QMessageBox::Question, applicationTitle(), question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("recoverJournal"));
    box.setDefaultButton(QMessageBox::Yes);
    const std::optional<int> answer = openquestions::ask(box);
    if (!answer)
        return Answer::Unanswered;
    return *answer == QMessageBox::Yes ? Answer::Take : Answer::Discard;
}

} // namespace

void recoverLeftBehindJournals(JournalFolder &folder, DocumentSlot &slotA, DocumentSlot &slotB, QWidget *parent)
{
    // A page takes back one text at a time: taking a second would put it
    // in place of the first. Further journals for a page stay where they
    // are, for the next start to offer.
    QString pagesTaken;
    for (const JournalFolder::LeftBehind &left : folder.claimLeftBehind()) {
        if (pagesTaken.contains(QLatin1Char(left.slot)))
            continue;
        const std::optional<std::string> base = bytesOf(left.files.base);
        const std::optional<std::string> log = bytesOf(left.files.log);
        const nolva::JournalRecovery recovery =
            base && log ? nolva::recoverJournal(*base, *log) : nolva::JournalRecovery{std::nullopt, nolva::JournalDamage::BadBase};
        const bool damaged = recovery.damage.has_value();
        if (!recovery.journal || (damaged && recovery.journal->editCount == 0)) {
            const QString aside = moveAside(left.files);
            showStandardError(parent, QStringLiteral("編集内容の控え %1 は壊れているか nolva のものではないため、読み込めません。%2 に移しました")
                                          .arg(left.files.base, aside));
            continue;
        }
        const nolva::RecoveredJournal &journal = *recovery.journal;
        if (journal.editCount > 0) {
            const QString path = QString::fromStdString(journal.header.path);
            const FileStamp stamp = fileStampOf(journal.header.stamp);
            const bool changed = !path.isEmpty() && fileChangedSince(path, stamp);
            const Answer answer =
                userTakesTextBack(parent, journal.header.slot, path, journal.typedAtMs, changed, damaged);
            // The program is ending: this journal and the ones after it
            // stay for the next start to ask again.
            if (answer == Answer::Unanswered)
                break;
            if (answer == Answer::Take) {
                DocumentSlot &slot = journal.header.slot == 'B' ? slotB : slotA;
                const Result<> taken = slot.takeRecoveredText(path, stamp, journal.header.encodingIndex,
                                                              QString::fromStdU16String(journal.text));
                // A text the control cannot take stays in its journal for
                // another try, and the user learns why.
                if (!taken) {
                    showStandardError(parent, taken.error());
                    continue;
                }
                // In this program's journal before the old one goes.
                if (slot.journal)
                    slot.journal->writeAndWait();
                pagesTaken += QLatin1Char(journal.header.slot);
            }
        }
        // A damaged journal is kept aside for the user to look at.
        if (damaged)
            moveAside(left.files);
        else
            removeJournal(left.files);
    }
    folder.releaseClaimed();
}
