#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Creates the web engine's view from the library that holds the engine.
// On failure returns nothing and tells why.
QWidget *createWebView(QWidget *parent, QString *error);

// What the view shows, and asking it to load an address.
void loadInWebView(QWidget *view, const QUrl &address);
