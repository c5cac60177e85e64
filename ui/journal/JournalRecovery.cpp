#include "ui/journal/JournalRecovery.h"

#include "core/document/DocumentFile.h"
#include "core/text/Encoding.h"
#include "core/text/TextFile.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/app/OpenQuestions.h"
#include "ui/app/StandardError.h"
#include "ui/slot/DocumentSlot.h"
#include "ui/files/FileStamp.h"
#include "ui/files/MappedFile.h"
#include "ui/files/PosixFile.h"
#include "ui/files/TextFileStore.h"
#include "ui/journal/JournalStamp.h"
#include "ui/journal/SlotJournal.h"

#include <QDateTime>
#include <QFile>
#include <QMessageBox>

#include <cerrno>
#include <cstdint>
#include <limits>

#include <unistd.h>

namespace {

using posixfile::nativePath;

// A base holds at most the longest text a page takes, two bytes a
// character, and its header; a log of one session's edits a few times
// that. A bigger file is no journal of ours: set aside unread.
constexpr std::uint64_t baseSizeLimit = 2ull * std::numeric_limits<int>::max() + 1024 * 1024;
constexpr std::uint64_t logSizeLimit = 4 * baseSizeLimit;

// A left-behind journal's two files as they can be read.
struct JournalFiles {
    enum class State { Read, Gone, NotOurs, TooBig };
    State state = State::Read;
    std::optional<MappedFile> base;
    std::optional<MappedFile> log; // none: no edit was written yet
};

// A file the user's programs did not write, or cannot read, is left where
// it is for whoever can: another user's, or root's in a folder root also
// writes.
JournalFiles::State mapJournalFile(const QString &path, std::uint64_t sizeLimit, std::optional<MappedFile> &into)
{
    nolva::Expected<MappedFile, int> mapped = MappedFile::open(path, sizeLimit);
    if (mapped) {
        into.emplace(std::move(*mapped));
        return JournalFiles::State::Read;
    }
    if (mapped.error() == ENOENT)
        return JournalFiles::State::Gone;
    return mapped.error() == EFBIG ? JournalFiles::State::TooBig : JournalFiles::State::NotOurs;
}

JournalFiles mapJournal(const JournalWriter::Files &files)
{
    JournalFiles journal;
    journal.state = mapJournalFile(files.base, baseSizeLimit, journal.base);
    if (journal.state != JournalFiles::State::Read)
        return journal;
    const JournalFiles::State log = mapJournalFile(files.log, logSizeLimit, journal.log);
    if (log != JournalFiles::State::Gone) // a base without a log is a journal of no edit yet
        journal.state = log;
    return journal;
}

// A save or a close that wrote the file and was stopped before its journal
// went: the file holds what this text writes, so nothing is unsaved.
bool fileHoldsText(const QString &path, int encodingIndex, const std::u16string &text)
{
    const Result<RawFile> file = readRawFile(path);
    return file && file->bytes.view() == nolva::textFileContent(text, nolva::encodingFromIndex(encodingIndex));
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

// A base that names its file: the log's edits go on from the text of the
// bytes it names, while the file still holds them. None when it does not,
// or cannot be read.
std::optional<nolva::JournalRecovery> recoverOnFile(const nolva::JournalFileBase &named, std::string_view log)
{
    const Result<RawFile> file = readRawFile(QString::fromStdString(named.header.path));
    if (!file || nolva::SummedBytes::of(file->bytes.view()) != named.fileBytes)
        return std::nullopt;
    nolva::Expected<nolva::TextTree, nolva::InvalidText> text =
        nolva::readTextTree(file->bytes, nolva::encodingFromIndex(named.header.encodingIndex));
    if (!text || static_cast<std::uint64_t>(text->length()) != named.textLength)
        return std::nullopt;
    return nolva::recoverJournal(named.header, std::move(*text), log);
}

void tellDamagedAndMoveAside(const JournalWriter::Files &files, QWidget *parent)
{
    const QString aside = moveAside(files);
    showStandardError(parent, QStringLiteral("編集内容の控え %1 は壊れているか nolva のものではないため、読み込めません。%2 に移しました")
                                  .arg(files.base, aside));
}

// The file a base names no longer holds the bytes it named: the edits have
// no text to go on from. A journal of no edit loses nothing.
void tellFileLostAndMoveAside(const JournalWriter::Files &files, const nolva::JournalFileBase &named,
                              std::string_view log, QWidget *parent)
{
    if (log.empty()) {
        removeJournal(files);
        return;
    }
    const QString aside = moveAside(files);
    showStandardError(parent, QStringLiteral("ページ%1 のファイル %2 に入力した、保存されていない内容は、その後このファイルが変更されたか読めなくなったため、元に戻せません。編集内容の控えを %3 に移しました")
                                  .arg(QLatin1Char(named.header.slot))
                                  .arg(QString::fromStdString(named.header.path), aside));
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

void recoverLeftBehindJournals(JournalFolder &folder, JournaledSlot a, JournaledSlot b, QWidget *parent)
{
    // A page takes back one text at a time: taking a second would put it
    // in place of the first. Further journals for a page stay where they
    // are, for the next start to offer.
    QString pagesTaken;
    for (const JournalFolder::LeftBehind &left : folder.claimLeftBehind()) {
        if (pagesTaken.contains(QLatin1Char(left.slot)))
            continue;
        const JournalFiles files = mapJournal(left.files);
        // Gone (another program took it first), or not the user's.
        if (files.state == JournalFiles::State::Gone || files.state == JournalFiles::State::NotOurs)
            continue;
        if (files.state == JournalFiles::State::TooBig) {
            tellDamagedAndMoveAside(left.files, parent);
            continue;
        }
        // Trailing zeros end a log as a crash leaves it; a hole of them is
        // not read at all.
        const std::string_view log = files.log ? files.log->bytesBeforeTrailingHole() : std::string_view();
        nolva::JournalRecovery recovery;
        if (const std::optional<nolva::JournalFileBase> named = nolva::readJournalFileBase(files.base->bytes())) {
            std::optional<nolva::JournalRecovery> onFile = recoverOnFile(*named, log);
            if (!onFile) {
                tellFileLostAndMoveAside(left.files, *named, log, parent);
                continue;
            }
            recovery = std::move(*onFile);
        } else {
            recovery = nolva::recoverJournal(files.base->bytes(), log);
        }
        const bool damaged = recovery.damage.has_value();
        if (!recovery.journal || (damaged && recovery.journal->editCount == 0)) {
            tellDamagedAndMoveAside(left.files, parent);
            continue;
        }
        const nolva::RecoveredJournal &journal = *recovery.journal;
        if (journal.editCount > 0) {
            const QString path = QString::fromStdString(journal.header.path);
            const FileStamp stamp = fileStampOf(journal.header.stamp);
            const bool changed = !path.isEmpty() && fileChangedSince(path, stamp);
            if (changed && !damaged && fileHoldsText(path, journal.header.encodingIndex, journal.text)) {
                removeJournal(left.files);
                continue;
            }
            const Answer answer =
                userTakesTextBack(parent, journal.header.slot, path, journal.typedAtMs, changed, damaged);
            // The program is ending: this journal and the ones after it
            // stay for the next start to ask again.
            if (answer == Answer::Unanswered)
                break;
            if (answer == Answer::Take) {
                const JournaledSlot &taker = journal.header.slot == 'B' ? b : a;
                DocumentSlot &slot = taker.slot;
                const Result<> taken = slot.takeRecoveredText(path, stamp, journal.header.encodingIndex,
                                                              QString::fromStdU16String(journal.text));
                // A text the control cannot take stays in its journal for
                // another try, and the user learns why.
                if (!taken) {
                    showStandardError(parent, taken.error());
                    continue;
                }
                // In this program's journal before the old one goes.
                taker.journal.writeAndWait();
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
