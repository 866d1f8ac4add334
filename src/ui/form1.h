#pragma once

#include "lens/model.h"
#include "lens/state.h"
#include "lens/texts.h"

#include <QWidget>

class DisplaySurface;
class Panel;
class PictureBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class ShapeWidget;

// The program's only window: the display panel with the lens position
// controls, the command bar, and the two information pages above them.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    lens::LensState &lensState() { return state; }
    int runDepth() const { return runDepth_; }

    // Controls, named as in the window's design.
    PictureBox *Image1;
    ShapeWidget *Shape2;
    Panel *Panel1;
    PictureBox *Image2;
    DisplaySurface *PaintBox1;
    ShapeWidget *Shape1;
    QScrollBar *ScrollBar2;
    QScrollBar *ScrollBar1;
    QLineEdit *Edit2;
    QLineEdit *Edit1;
    Panel *Panel2;
    QLabel *Label1;
    ShapeWidget *Shape3;
    QPushButton *Button1;
    QPushButton *Button3;
    QLineEdit *Edit3;
    QPushButton *Button2;
    QPushButton *Button4;
    QPushButton *Button5;
    QPushButton *Button6;
    QPushButton *Button8;
    Panel *Panel3;
    PictureBox *Image3;
    QPushButton *Button7;
    Panel *Panel4;
    PictureBox *Image4;
    QPushButton *Button9;

public slots:
    void FormCreate();
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void ScrollBar1Change();
    void ScrollBar2Change();

signals:
    // Emitted when a top-level "Start" has finished everything it does.
    void runFinished();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void createDisplayPanel();
    void createCommandBar();
    void createPages();
    void bindHandlers();
    void setFocusOrder();
    void Pump();
    void MeasureBrightness();
    static lens::Texts Texts();
    lens::ScrollPositions ScrollPositions() const;
    void UpdateOffsets();
    void LensMoved();
    void PlaceMarker();
    void SetProgress(int width);
    void HidePage(Panel *page);
    static QString Readout(int hundredths);
    static void ShowReadout(QLineEdit *edit, int hundredths);

    lens::LensState state;
    bool activated_ = false;
    int runDepth_ = 0;
};
