#pragma once
// How the updater shows its message boxes. The program uses message
// boxes; a test gives its own asker that records the texts and returns at once.

#include <QString>

class QWidget;

namespace zamo {

// What kind of news a box brings.
enum class BoxIcon { Information, Warning };

class UpdateAsker {
public:
    virtual ~UpdateAsker() = default;
    // Shows `text` under `title` and returns once the user has read it.
    virtual void Inform(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) = 0;
};

class MessageBoxAsker : public UpdateAsker {
public:
    void Inform(QWidget* parent, const QString& title, const QString& text, BoxIcon icon) override;
};

}  // namespace zamo
