/*
 * Builds the device test's panel, headphone row and microphone row in code, keeping pointers to
 * the controls that DeviceTest and the step switch touch. It also switches the visible controls
 * between the two steps. The content is 1020 wide, and its left padding is computed from the
 * screen width so it sits centred. The panel also centres a 768-high area vertically. The Show
 * methods dereference the panel and the four buttons without checks, so CreatePanel must run
 * first, while either row may be absent. Step labels are found by name through the paint manager
 * rather than kept as pointers.
 */
#include "client/devicetest/DeviceTestControls.h"

#include "client/common/SkinImage.h"
#include "dui/UIlib.h"
#include "foundation/controls/ZBoxes.h"
#include "foundation/controls/ZProgress.h"
#include "foundation/controls/ZSlider.h"
#include "foundation/images/ZImgCtrlUI.h"
#include "foundation/netimg/ZNetImgUI.h"
#include "platform/window/WindowPlacement.h"

namespace {

// On a 1920-wide screen this is (1920 - 1020) / 2 = 450. On a screen narrower than 1020 it turns
// negative.
int SidePadding() { return (GetSystemMetrics(SM_CXSCREEN) - 1020) / 2; }

CLabelUI* BlackLabel(const CString& name, const CString& text, RECT padding) {
  auto* label = new CLabelUI;
  label->SetName(name);
  label->SetText(text);
  label->SetFont(2);
  label->SetTextColor(0xFF000000);
  label->SetPadding(padding);
  return label;
}

// Every picture button draws its four states from the same image through SetGreenButtonImages, in
// a 42-high button with rounded corners.
CButtonUI* ImageButton(const CString& name, const CString& text, int width, const CString& image) {
  auto* button = new CButtonUI;
  button->SetName(name);
  button->SetText(text);
  button->SetFixedWidth(width);
  button->SetFixedHeight(42);
  button->SetFont(2);
  button->SetBorderRound(SIZE{7, 7});
  SetGreenButtonImages(button, image);
  return button;
}

// The 0 to 100 range is the one DeviceTest writes volumes into and reads them back from unchanged.
ZSlider* VolumeSlider(const CString& name, const CString& programFolder, int topPadding) {
  CString folder = programFolder + u"/skin/Images1/App/Progress/";
  auto* slider = new ZSlider;
  slider->SetName(name);
  slider->SetFixedWidth(150);
  slider->SetFixedHeight(30);
  slider->SetMinValue(0);
  slider->SetMaxValue(100);
  slider->SetBkImage(folder + u"pgr_bkg.png");
  slider->SetForeImage(folder + u"pgr_fkg.png");
  // The thumb path climbs out of Progress with "..", into the sibling ScrollBar folder.
  slider->SetThumbImage(folder + u"../ScrollBar/scrollbar_bar_highlight.png");
  slider->SetPadding(RECT{0, topPadding, 0, 0});
  return slider;
}

ZNetImgUI* Picture(const CString& path, int width, int height, RECT padding) {
  auto* picture = new ZNetImgUI(path, CString());
  picture->SetFixedWidth(width);
  picture->SetFixedHeight(height);
  picture->SetPadding(padding);
  return picture;
}

void SetLabelText(CPaintManagerUI& manager, const char16_t* name, const CString& text) {
  if (CControlUI* label = manager.FindControl(name)) label->SetText(text);
}

}  // namespace

ZVerticalBox* DeviceTestControls::CreatePanel(const CString& programFolder) {
  CString player = programFolder + u"/skin/Images1/player/";
  panel = new ZVerticalBox;
  panel->SetBkColor(0xFFFFFFFF);
  // On a 1366 x 768 screen the padding is (173, 0). A screen shorter than 768 gives a negative
  // top.
  panel->SetPadding(RECT{SidePadding(), (GetSystemMetrics(SM_CYSCREEN) - 768) / 2, 5, 20});
  panel->Add(BlackLabel(CString(), u"请佩戴好耳机，调整好麦克风", RECT{20, 0, 20, 0}));
  auto* pictures = new ZHorizontalBox;
  pictures->SetFixedHeight(240);
  pictures->SetFixedWidth(840);
  pictures->SetBkColor(0xFFEFF4F2);
  pictures->SetPadding(RECT{0, 20, 0, 0});
  pictures->SetBorderRound(SIZE{20, 20});
  const char16_t* files[] = {u"wrong_1.png", u"wrong_2.png", u"correct.png"};
  // Three 260-wide pictures, two 20-wide gaps and 5 px of left padding each take 780 + 40 + 15 =
  // 835 of the 840-wide strip.
  for (int i = 0; i < 3; ++i) {
    pictures->Add(Picture(player + files[i], 260, 141, RECT{5, 50, 0, 0}));
    if (i < 2) AddHorizontalSpace(pictures, 20);
  }
  panel->Add(pictures);
  // The tip labels start empty. The Show methods fill them by name for each step.
  panel->Add(BlackLabel(kTip2Label, CString(), RECT{20, 20, 0, 0}));
  panel->Add(BlackLabel(kTip3Label, CString(), RECT{50, 10, 0, 10}));
  auto* buttons = new ZHorizontalBox;
  buttons->SetFixedHeight(60);
  buttons->SetPadding(RECT{20, 50, 0, 0});
  AddHorizontalSpace(buttons, 250);
  CString image = player + u"BtnBk.png";
  // All four buttons are created and added here. The Show methods decide which of them each step
  // shows.
  nextStepButton = ImageButton(kNextStepButton, u"能听到，下一步", 240, image);
  startRecordButton = ImageButton(kStartRecordButton, u"开始录音", 140, image);
  completeButton = ImageButton(kCompleteButton, u"测试完成，继续>>", 200, image);
  // Retry is a plain text button, blue and turning orange on hover, unlike the picture buttons.
  retryButton = new CButtonUI;
  retryButton->SetName(kRetryButton);
  retryButton->SetText(u"重试");
  retryButton->SetFixedWidth(60);
  retryButton->SetFont(1);
  retryButton->SetTextColor(0xFF0094D3);
  retryButton->SetHotTextColor(0xFFFF8400);
  buttons->Add(nextStepButton);
  buttons->Add(startRecordButton);
  AddHorizontalSpace(buttons, 50);
  buttons->Add(completeButton);
  AddHorizontalSpace(buttons, 50);
  buttons->Add(retryButton);
  panel->Add(buttons);
  return panel;
}

ZVerticalBox* DeviceTestControls::CreateHeadphoneRow(const CString& programFolder) {
  headphoneRow = new ZVerticalBox;
  headphoneRow->SetFixedHeight(100);
  headphoneRow->SetBkColor(0xFFFFFFFF);
  headphoneRow->SetPadding(RECT{SidePadding(), 0, 0, 10});
  auto* row = new ZHorizontalBox;
  row->SetFixedWidth(1024);
  row->SetFixedHeight(84);
  row->SetPadding(RECT{40, 20, 0, 10});
  // The negative top padding of 30 lifts the label against the slider beside it.
  CLabelUI* label = BlackLabel(CString(), u"耳机音量：", RECT{0, -30, 0, 0});
  label->SetFixedWidth(100);
  row->Add(label);
  speakerSlider = VolumeSlider(kPlayerVolumeSlider, programFolder, 15);
  row->Add(speakerSlider);
  AddHorizontalSpace(row, 15);
  row->Add(Picture(programFolder + u"/skin/Images1/player/testEarphone.png", 64, 64, RECT{5, 0, 0, 0}));
  AddHorizontalSpace(row, 25);
  // The stretches on both sides of the 400-wide bar share out whatever width remains in the
  // 1024-wide row.
  AddStretch(row);
  auto* progress = new ZProgress;
  progress->SetName(kPlayerProgress);
  progress->SetBkColor(0x33AAEECC);
  progress->SetBkColor2(0x33FF00FF);
  progress->SetBkColor3(0x330000FF);
  // Disabled and deaf to the mouse, the bar only shows the percentage ProgressPlayer writes, up to
  // the maximum of 100.
  progress->SetEnabled(false);
  progress->SetMouseEnabled(false);
  progress->SetMaximum(100);
  progress->SetFixedWidth(400);
  progress->SetFixedHeight(10);
  progress->SetMaxWidth(400);
  progress->SetPadding(RECT{0, 20, 0, 0});
  row->Add(progress);
  AddStretch(row);
  AddHorizontalSpace(row, 280);
  headphoneRow->Add(row);
  return headphoneRow;
}

ZVerticalBox* DeviceTestControls::CreateMicrophoneRow(const CString& programFolder) {
  microphoneRow = new ZVerticalBox;
  microphoneRow->SetFixedHeight(100);
  microphoneRow->SetBkColor(0xFFFFFFFF);
  microphoneRow->SetBorderSize(0);
  microphoneRow->SetPadding(RECT{SidePadding(), 10, 0, 0});
  auto* row = new ZHorizontalBox;
  row->SetFixedWidth(1024);
  CLabelUI* label = BlackLabel(CString(), u"麦克风音量：", RECT{40, -20, 0, 0});
  label->SetFixedWidth(100);
  row->Add(label);
  microphoneSlider = VolumeSlider(kMicVolumeSlider, programFolder, 25);
  row->Add(microphoneSlider);
  AddHorizontalSpace(row, 15);
  levelView = new ZImgCtrlUI;
  levelView->SetFixedWidth(440);
  levelView->SetFixedHeight(78);
  levelView->SetBkColor(0xFFFFFFFF);
  levelView->SetBorderColor(0xFFCCCCCC);
  levelView->SetBorderSize(1);
  levelView->SetImage(programFolder + u"/skin/Images1/rilibg.png", 0);
  row->Add(levelView);
  AddStretch(row);
  microphoneRow->Add(row);
  return microphoneRow;
}

void DeviceTestControls::ShowHeadphoneStep(CPaintManagerUI& manager) {
  panel->SetVisible(true);
  // The rows are checked because they may not have been built; the panel and buttons are not
  // checked.
  if (headphoneRow != nullptr) headphoneRow->SetVisible(true);
  if (microphoneRow != nullptr) microphoneRow->SetVisible(false);
  nextStepButton->SetVisible(true);
  completeButton->SetVisible(false);
  retryButton->SetVisible(false);
  startRecordButton->SetVisible(false);
  // The text is reset because starting a recording renames the button to record again.
  startRecordButton->SetText(u"开始录音");
  SetLabelText(manager, kTip2Label, u"第一步：测试耳机");
  SetLabelText(manager, kTip3Label, u"你将听到下面的内容：“生活就像海洋，只有意志坚强的人才能到达彼岸”");
}

void DeviceTestControls::ShowMicrophoneStep(CPaintManagerUI& manager) {
  panel->SetVisible(true);
  if (headphoneRow != nullptr) headphoneRow->SetVisible(false);
  if (microphoneRow != nullptr) microphoneRow->SetVisible(true);
  nextStepButton->SetVisible(false);
  startRecordButton->SetVisible(true);
  // Entering step 2 enables recording and keeps completion disabled until a take has played back.
  startRecordButton->SetEnabled(true);
  completeButton->SetVisible(true);
  completeButton->SetEnabled(false);
  retryButton->SetVisible(true);
  SetLabelText(manager, kTip2Label, u"第二步：测试麦克风");
  SetLabelText(manager, kTip3Label, u"你可以朗读下面的句子，测试麦克风。“生活就像海洋，只有意志坚强的人才能到达彼岸”");
}
