#pragma once

#include "lens/brightness.h"
#include "lens/format.h"
#include "lens/model.h"
#include "lens/run.h"
#include "lens/trace.h"
#include "lensqt/resourcepictures.h"
#include "ui/controls.h"
#include "ui/displaysurface.h"
#include "ui/form1.h"
#include "ui/stylemanager.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <functional>
#include <memory>

// Window coordinates of a control's centre, for clicking as a user would.
inline QPoint CentreInWindow(QWidget *control)
{
    return control->mapTo(control->window(), control->rect().center());
}

inline void ClickAsUser(QWidget *control)
{
    QTest::mouseClick(control->window()->windowHandle(), Qt::LeftButton, {}, CentreInWindow(control));
}

// What the display panel shows where the 700 x 400 surface lies.
inline QImage GrabDisplay(TForm1 &form)
{
    const QPoint origin = form.PaintBox1->mapTo(&form, QPoint(0, 0));
    return form.grab(QRect(origin, QSize(lens::Picture::Width, lens::Picture::Height)))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

inline QRgb Rgb(lens::Colour c)
{
    return 0xFF000000u | c;
}

// Runs the action at the n-th event pump from now: each pump handles the
// events posted before it began, so a call that posts itself again waits
// for the next pump.
inline void AtPump(int n, std::function<void()> action)
{
    auto *target = QCoreApplication::instance();
    if (n <= 1) {
        QMetaObject::invokeMethod(target, std::move(action), Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(target, [n, action = std::move(action)]() mutable { AtPump(n - 1, std::move(action)); },
                              Qt::QueuedConnection);
}

// A single complete trace at the given scroll positions, straight from the core.
inline lens::Picture SingleTrace(int scrollX, int scrollY)
{
    lens::LensState state;
    state.SourcePicture = lensqt::LoadPicture(lensqt::SourcePicturePath);
    lens::NoDisplay display;
    lens::LensedPictureRun(state, display, lens::ScrollPositions{scrollX, scrollY});
    return state.WorkBitmap;
}

// A shown window on the display panel, as after "zum Programm".
struct FormFixture {
    std::unique_ptr<TForm1> form;

    void open()
    {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void toProgram()
    {
        ClickAsUser(form->Button7);
        QVERIFY(form->Panel3->isHidden());
    }
};
