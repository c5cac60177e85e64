#include "files/TextFileStore.h"

#include "app/ApplicationTitle.h"
#include "text/Cp932Codec.h"
#include "text/TextCodec.h"
#include "text/TextFile.h"

#include <QFile>
#include <QMessageBox>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

std::u16string_view viewOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The cause is taken from errno right after the failing call: QSaveFile
// reports a short write to a full disk only as "Unknown error".
QString writeErrorMessage(const QFileDevice &file, int savedErrno)
{
    const QString cause = savedErrno != 0 ? qt_error_string(savedErrno) : file.errorString();
    return QStringLiteral("ストリームへの書き込みエラー: %1").arg(cause);
}

} // namespace

QString textTooLargeMessage()
{
    return QStringLiteral("テキストがメモの容量を超えています");
}

TextFileRead readTextFile(const QString &path, nolva::Encoding encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("ファイル %1 は開けません。 %2 ").arg(path, file.errorString())};
    QString text;
    {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return {{}, QStringLiteral("ファイル %1 は開けません。 %2 ").arg(path, file.errorString())};
        const std::string_view content =
            nolva::withoutByteOrderMark(std::string_view(bytes.constData(), bytes.size()), encoding);
        // Decoded straight into the string the edit control will take: a
        // big file is not copied once more on its way.
        const std::size_t capacity = nolva::decodedCapacity(content, encoding);
        if (capacity >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return {{}, textTooLargeMessage()};
        text.resize(static_cast<qsizetype>(capacity));
        const std::optional<std::size_t> written =
            nolva::decodeTextInto(content, encoding, reinterpret_cast<char16_t *>(text.data()));
        if (!written)
            return {{}, QStringLiteral("Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません")};
        text.truncate(static_cast<qsizetype>(*written));
    }
    return {text, {}};
}

std::optional<QString> writeTextFile(const QString &path, const QString &text, nolva::Encoding encoding)
{
    const std::string bytes = nolva::textFileContent(viewOf(text), encoding);
    QSaveFile file(path);
    // A folder that allows no new file may still hold a writable file.
    file.setDirectWriteFallback(true);
    // Unbuffered: Qt 6.4's QSaveFile does not notice a buffered write that
    // fails when it is flushed at commit() (a full disk), and would put an
    // empty file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(path, file.errorString());
    errno = 0;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        const QString message = writeErrorMessage(file, errno);
        file.cancelWriting();
        return message;
    }
    errno = 0;
    if (!file.commit())
        return writeErrorMessage(file, errno);
    return std::nullopt;
}

bool confirmAnsiSubstitutes(QWidget *parent, const QString &text)
{
    const std::u16string_view view = viewOf(text);
    const std::optional<std::size_t> at = nolva::firstCharacterNotInCp932(view);
    if (!at)
        return true;
    const auto line = 1 + std::count(view.begin(), view.begin() + static_cast<std::ptrdiff_t>(*at), u'\n');
    const char32_t codePoint = QStringView(text).mid(static_cast<qsizetype>(*at), 2).toUcs4().value(0);
    const QString character = QString::fromUcs4(&codePoint, 1);
    const QString question =
        QStringLiteral("%1 行目の文字「%2」(U+%3) は ANSI で表せません。\n"
                       "このまま保存すると、表せない文字は似た文字か \"?\" に置き換わります。保存しますか?")
            .arg(line)
            .arg(character)
            .arg(QString::number(codePoint, 16).toUpper().rightJustified(4, u'0'));
    QMessageBox box(QMessageBox::Question, applicationTitle(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("ansiQuestion"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
