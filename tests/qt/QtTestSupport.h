#pragma once
// Answering modal boxes and popups from a test: a timer waits for the window to
// appear and then runs the answer. Assertions belong after the box has closed; the
// answer only records what it saw.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace mirelo::platform::qt::test {

inline void AnswerWhenShown(std::function<QWidget *()> find, std::function<void(QWidget *)> answer) {
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, find = std::move(find), answer = std::move(answer)] {
        if (QWidget *window = find(); window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(window);
        }
    });
    timer->start(10);
}

inline void AnswerNextModal(std::function<void(QWidget *)> answer) {
    AnswerWhenShown([] { return QApplication::activeModalWidget(); }, std::move(answer));
}

inline void AnswerNextPopup(std::function<void(QWidget *)> answer) {
    AnswerWhenShown([] { return QApplication::activePopupWidget(); }, std::move(answer));
}

} // namespace mirelo::platform::qt::test
