#pragma once

#include "ui/app/Result.h"

#include <QUrl>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// Page C: an address box, the HTML表示 button and the page area. The web
// engine is started the first time the page is shown, so that it never
// slows the editor's start.
class WebPage : public QWidget
{
    Q_OBJECT
public:
    explicit WebPage(QWidget *parent = nullptr);

    QLineEdit *addressBox() const { return m_c03adE; }
    QPushButton *showButton() const { return m_c02htmB; }
    // The engine's view, created on first use, or why the engine cannot be
    // loaded (it is not tried again).
    Result<QWidget *> view();
    bool hasView() const { return m_view != nullptr; }

    // The address exactly as typed: not trimmed, no scheme added.
    static QUrl addressFromText(const QString &text);
    // What the user is told of a text that cannot be an address at all.
    static QString invalidAddressMessage(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_c03adE;
    QPushButton *m_c02htmB;
    QVBoxLayout *m_column;
    QWidget *m_view = nullptr;
    QString m_viewError;
};
