#pragma once
// Finding a window's controls by their object names in tests; a missing
// control ends the test program with its name.

#include <QString>
#include <QWidget>
#include <QtGlobal>

template <typename T>
T* Control(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    if (w == nullptr) qFatal("the window has no %s", name);
    return w;
}
