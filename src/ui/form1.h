#pragma once

#include "lens/model.h"
#include "lens/state.h"
#include "lens/texts.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <string>
#include <string_view>

class DisplaySurface;
class Panel;
class PictureBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class ShapeWidget;

// The program's only window: the display panel with the lens position
// controls, the command bar, and the two information pages above them. Its
// texts are German unless another language of the catalogue is given; its
// layout is the same in every language.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(std::string_view language = lens::Texts::SourceLanguage, QWidget *parent = nullptr);
    ~TForm1() override;

    lens::LensState &lensState() { return state; }
    int runDepth() const { return runDepth_; }
    const std::string &language() const { return language_; }

    // The texts in the window's language, numbers with the system's
    // decimal separator.
    lens::Texts Texts() const;
    // Every control that shows a text of the catalogue, with the longest
    // text it shows: the captions, the label, and "wait" in the reading's
    // field.
    QList<QPair<QWidget *, QString>> CatalogueTexts() const;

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
    void nameControls();
    void bindHandlers();
    void setFocusOrder();
    void Pump();
    void MeasureBrightness();
    QString Text(const char *key) const;
    QImage InfoPicture(int page) const;
    lens::ScrollPositions ScrollPositions() const;
    void UpdateOffsets();
    void LensMoved();
    void PlaceMarker();
    void SetProgress(int width);
    void HidePage(Panel *page);
    QString Readout(int hundredths) const;
    void ShowReadout(QLineEdit *edit, int hundredths) const;

    std::string language_;
    lens::LensState state;
    bool activated_ = false;
    int runDepth_ = 0;
};
