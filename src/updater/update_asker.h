#pragma once
// How the updater shows its information boxes. The program uses message
// boxes; a test gives its own asker that records the texts and returns at once.

#include <QString>

class QWidget;

namespace zamo {

class UpdateAsker {
public:
    virtual ~UpdateAsker() = default;
    // Shows `text` under `title` and returns once the user has read it.
    virtual void Inform(QWidget* parent, const QString& title, const QString& text) = 0;
};

class MessageBoxAsker : public UpdateAsker {
public:
    void Inform(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace zamo
