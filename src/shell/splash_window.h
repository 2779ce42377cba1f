#pragma once
// The small window shown while the main window loads.

#include <QWidget>

namespace zamo {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
};

}  // namespace zamo
