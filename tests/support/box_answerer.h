#pragma once
// Answers every message box that opens while it lives with `button` (or the
// box's first button when it has no such one), and records each box's text.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton button) : button_(button) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                QAbstractButton* b = box->button(button_);
                if (!b) b = box->buttons().first();
                b->click();
            }
        });
        timer_.start(20);
    }
    QStringList texts;

private:
    QMessageBox::StandardButton button_;
    QTimer timer_;
};
