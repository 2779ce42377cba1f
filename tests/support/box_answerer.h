#pragma once
// Answers every message box that opens while it lives with `button` (or the
// box's first button when it has no such one), and records each box's text;
// any other modal dialog is cancelled and its object name recorded.

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QMessageBox::StandardButton button) : button_(button) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                texts << box->text();
                details << box->detailedText();
                QAbstractButton* b = box->button(button_);
                if (!b) b = box->buttons().first();
                b->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                // Any other dialog is cancelled; its name tells which one opened.
                dialogs << dialog->objectName();
                dialog->reject();
            }
        });
        timer_.start(20);
    }
    QStringList texts;
    QStringList details;  // each box's detailed text, empty when it has none
    QStringList dialogs;

private:
    QMessageBox::StandardButton button_;
    QTimer timer_;
};
