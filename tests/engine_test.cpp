#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Classes.h"
#include "base/JPEGBitmap.h"
#include "base/SysUtils.h"
#include "runtime/SlideShow.h"
#include "runtime/ssheadF.h"
#include "tests/SaverFile.h"
#include "toolkit/Windows.h"

using namespace ssheadF;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Encoded(const TBitmap& bitmap) {
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return Bytes(stream.Memory(), stream.Memory() + stream.Size());
}

// A picture whose size tells it apart from the others.
template <class Bitmap = TBitmap>
Bytes Picture(int width, int height, TColor color = clRed) {
  Bitmap bitmap;
  bitmap.SetSize(width, height);
  bitmap.Canvas()->Brush.Color = color;
  bitmap.Canvas()->FillRect(Rect(0, 0, width, height));
  return Encoded(bitmap);
}

using Slot = testing_files::Picture;

// A saver file: the stub's place taken by zeros, then the pack as the compiler lays it out.
std::string WriteSaver(formats::SaverSettings& settings, const std::vector<Slot>& pictures) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("lumora-engine-" + std::to_string(::getpid()) + ".SCR");
  testing_files::WriteSaverFile(path.string(), testing_files::BlankStub(),
                                testing_files::MakePack(settings, pictures));
  return path.string();
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FixRandomSeed(20261217);
    saved_ = Application->MessageBoxHandler;
    Application->MessageBoxHandler = [this](const TMessageBoxRequest& box) {
      errors_.push_back(box.Text);
      return mrOk;
    };
    settings_ = formats::NewProjectSettings();
  }
  void TearDown() override {
    if (form_ != nullptr) {
      form_->Release();
      Application->ProcessMessages();
    }
    Application->MessageBoxHandler = saved_;
    FixRandomSeed(std::nullopt);
    std::filesystem::remove(saverFile_.FileName());
    saverFile_.Close();
    ShowMouseCursor();
  }

  // Builds the window on an 800 x 600 screen and starts the show, without waiting for anything.
  void Start(const std::vector<Slot>& pictures) {
    OpenSaver(pictures);
    StartShow();
  }
  // The saver file and its pack, read as the saver reads them before its window is built.
  void OpenSaver(const std::vector<Slot>& pictures) {
    const std::string path = WriteSaver(settings_, pictures);
    saverFile_.Open(path, path);
    SaverSettings = settings_;
  }
  void StartShow() {
    form_ = new TSSForm(SaverSettings, saverFile_);  // owned by the application
    form_->SetBounds(0, 0, 800, 600);
    form_->OnCloseQuery = [this](bool& canClose) {
      ++closeRequests_;
      canClose = false;
    };
    Guarded([this] { form_->FormActivate(); });  // as the window's activation runs it
  }
  // Fires a timer as the message loop would, with the errors of its tick shown
  // after the tick, as the loop shows them.
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      form_->Timer1->Fire();
      Application->ShowPendingExceptions();
    }
  }
  void Seconds(int count) {
    for (int i = 0; i < count; ++i) {
      form_->Timer2->Fire();
      Application->ShowPendingExceptions();
    }
  }
  TSlideShow& Show() { return form_->SlideShow; }
  TEnhImage& Image() { return *form_->EnhImage1; }
  int Shown() const { return form_->EnhImage1->Picture()->Width(); }  // pictures differ in width
  TPoint At() { return TPoint{Image().Left(), Image().Top()}; }

  formats::SaverSettings settings_;
  TSaverFile saverFile_;
  TSSForm* form_ = nullptr;
  std::vector<std::string> errors_;
  int closeRequests_ = 0;
  std::function<TModalResult(const TMessageBoxRequest&)> saved_;
};

std::vector<Slot> ThreePictures() {
  return {{"A.BMP", Picture(100, 50)}, {"B.BMP", Picture(120, 60)}, {"C.BMP", Picture(140, 70)}};
}

}  // namespace

TEST_F(EngineTest, ActivationStartsFromSlotOneAtARandomPlace) {
  Start(ThreePictures());
  EXPECT_EQ(Shown(), 100);
  EXPECT_TRUE(Image().Visible());
  EXPECT_EQ(Image().Width(), 100);
  EXPECT_GE(Image().Left(), 0);
  EXPECT_LT(Image().Left(), 800 - 100);
  EXPECT_LT(Image().Top(), 600 - 50);
  EXPECT_EQ(Show().PlaceCount, 1);
  EXPECT_EQ(form_->LastMouseX, -1);
  EXPECT_TRUE(Show().MovingLeft);
  EXPECT_TRUE(Show().MovingUp);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(EngineTest, RandomModeOnePlacePerPicture) {
  settings_.RandomTimes = 1;
  settings_.RandomSeconds = 1;
  Start(ThreePictures());
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    Ticks(1);
    seen.push_back(Shown());
  }
  EXPECT_EQ(seen, (std::vector<int>{120, 140, 100, 120, 140}));
}

TEST_F(EngineTest, RandomModeThreePlacesOfFiveSeconds) {
  settings_.RandomTimes = 3;
  settings_.RandomSeconds = 5;
  Start(ThreePictures());
  std::vector<TPoint> places = {At()};
  for (int second = 1; second <= 45; ++second) {
    const TPoint before = At();
    Ticks(1);
    const bool placement = second % 5 == 0;
    if (!placement) {
      EXPECT_EQ(At(), before) << "second " << second;
    } else {
      places.push_back(At());
    }
    const int expected = second < 15 ? 100 : second < 30 ? 120 : second < 45 ? 140 : 100;
    EXPECT_EQ(Shown(), expected) << "second " << second;
  }
  // Each placement moved the picture (this seed gives no repeats).
  for (std::size_t i = 1; i < places.size(); ++i)
    EXPECT_NE(places[i], places[i - 1]) << i;
  EXPECT_EQ(Show().PlaceCount, 1);
}

TEST_F(EngineTest, FloatModeStepsDiagonallyAndTurnsAtEachEdge) {
  settings_.FloatMode = 1;
  Start({{"A.BMP", Picture(100, 50)}});
  Image().SetBounds(10, 8, 100, 50);
  Ticks(1);
  EXPECT_EQ(At(), (TPoint{5, 3}));
  Ticks(1);
  EXPECT_EQ(At(), (TPoint{0, -2}));  // top passed by 2; both still moving up-left
  Ticks(1);
  EXPECT_EQ(At(), (TPoint{5, 3}));  // turned at both edges before moving
  EXPECT_FALSE(Show().MovingLeft);
  EXPECT_FALSE(Show().MovingUp);

  // The left and top edges are passed by at most 4 pixels.
  Show().MovingLeft = Show().MovingUp = true;
  Image().SetBounds(1, 1, 100, 50);
  Ticks(1);
  EXPECT_EQ(At(), (TPoint{-4, -4}));
  Ticks(1);
  EXPECT_EQ(At(), (TPoint{1, 1}));

  // The right and bottom edges are passed by up to 5: the test comes after the move.
  Show().MovingLeft = Show().MovingUp = false;
  Image().SetBounds(700, 550, 100, 50);  // exactly at the right and bottom edges
  Ticks(1);
  EXPECT_EQ(At(), (TPoint{705, 555}));
  EXPECT_TRUE(Show().MovingLeft);
  EXPECT_TRUE(Show().MovingUp);
  Ticks(1);
  EXPECT_EQ(At(), (TPoint{700, 550}));
}

TEST_F(EngineTest, FloatModeChangesPictureAfterFloatSeconds) {
  settings_.FloatMode = 1;
  settings_.FloatSeconds = 5;
  Start(ThreePictures());
  Seconds(4);
  Ticks(1);
  EXPECT_EQ(Shown(), 100);
  Seconds(1);
  Show().MovingLeft = false;  // the direction carries over to the next picture
  Ticks(1);
  EXPECT_EQ(Shown(), 120);
  EXPECT_EQ(Show().SecondCount, 0);
  EXPECT_TRUE(form_->Timer2->Enabled());
  EXPECT_FALSE(Show().MovingLeft);
}

TEST_F(EngineTest, ASinglePictureIsLoadedOnce) {
  settings_.RandomTimes = 1;
  settings_.RandomSeconds = 1;
  Start({{"A.BMP", Picture(100, 50)}});
  // Cut behind the record: any further load would fail.
  std::filesystem::resize_file(saverFile_.FileName(), formats::PackOffset);
  const TPoint first = At();
  Ticks(3);
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(Shown(), 100);
  EXPECT_NE(At(), first);  // random mode keeps moving it
}

TEST_F(EngineTest, PictureOfThePanelsSizeFitsAtTheOrigin) {
  Start({{"A.BMP", Picture(800, 600)}});
  EXPECT_TRUE(Image().AutoSize());
  EXPECT_EQ(Image().ScaleStyle(), TScaleStyle::ssNormal);
  EXPECT_EQ(At(), (TPoint{0, 0}));
  EXPECT_EQ(Image().Width(), 800);
}

TEST_F(EngineTest, OversizedPictureIsShrunkAndStaysThenTheNextFitsAndMoves) {
  settings_.FloatMode = 1;
  settings_.FloatSeconds = 2;
  Start({{"WIDE.BMP", Picture(900, 300)}, {"SMALL.BMP", Picture(100, 50)}});
  EXPECT_FALSE(Image().AutoSize());
  EXPECT_EQ(Image().Align(), TAlign::alClient);
  EXPECT_EQ(Image().ScaleStyle(), TScaleStyle::ssScale);
  EXPECT_EQ(Image().DrawnRect(), Rect(0, 0, 800, 266));
  Ticks(3);
  EXPECT_EQ(At(), (TPoint{0, 0}));  // float steps do not move it

  Seconds(2);
  Ticks(1);
  EXPECT_EQ(Shown(), 100);
  EXPECT_TRUE(Image().AutoSize());
  EXPECT_EQ(Image().Align(), TAlign::alNone);
  EXPECT_EQ(Image().Width(), 100);
  const TPoint before = At();
  Ticks(1);
  EXPECT_NE(At(), before);
}

TEST_F(EngineTest, APictureIsDecodedAsItsFirstBytesSay) {
  settings_.RandomTimes = 1;
  settings_.RandomSeconds = 1;
  const Bytes jpeg = Picture<TJPEGBitmap>(64, 48);
  const Bytes bitmap = Picture(40, 30);
  Start({{"dog.jpg", jpeg},
         {"CAT.BMP", jpeg},
         {"sun.jpeg", jpeg},
         {"OLD.JPG", bitmap},
         {"NOTES.JPG", Bytes{'D', 'e', 'a', 'r'}}});
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(Shown(), 64);
  for (const int width : {64, 64, 40}) {  // a JPEG named .BMP or .jpeg, a bitmap named .JPG
    Ticks(1);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(Shown(), width);
  }
  Ticks(1);  // neither signature: the name decides, and the decoder says what is wrong
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0].rfind("Picture 5 (NOTES.JPG) cannot be shown: Not a JPEG file", 0), 0u)
      << errors_[0];
}

TEST_F(EngineTest, MouseMovementTable) {
  Start(ThreePictures());
  const struct {
    int x, y;
    int closesAfter;
  } moves[] = {
      {400, 300, 0},  // the first event only sets the reference point
      {420, 300, 0},  // 20 right only
      {420, 312, 0},  // 12 down is not enough
      {425, 313, 1},  // 25 right and 13 down from the reference point
  };
  for (const auto& m : moves) {
    form_->FormMouseMove(0, m.x, m.y);
    EXPECT_EQ(closeRequests_, m.closesAfter) << m.x << "," << m.y;
  }
  // Small movements add up until both distances reach 13.
  form_->LastMouseX = form_->LastMouseY = -1;
  closeRequests_ = 0;
  form_->FormMouseMove(0, 100, 100);
  for (int step = 1; step <= 6; ++step)
    form_->FormMouseMove(0, 100 + 3 * step, 100 + 3 * step);
  EXPECT_EQ(closeRequests_, 1);      // at 15, 15
  form_->FormMouseMove(0, 60, 140);  // 60 - 118 = -58 and 140 - 118 = 22 from the new point
  EXPECT_EQ(closeRequests_, 2);
}

TEST_F(EngineTest, KeysAndButtonsEndTheShow) {
  Start(ThreePictures());
  Word key = 'A';
  form_->FormKeyDown(key, 0);
  char ch = 'a';
  form_->FormKeyPress(ch);
  form_->FormMouseDown(TMouseButton::mbRight, 0, 5, 5);
  EXPECT_EQ(closeRequests_, 3);
}

TEST_F(EngineTest, BrokenPictureIsReportedAndRandomModeGoesOn) {
  settings_.RandomTimes = 1;
  settings_.RandomSeconds = 1;
  std::vector<Slot> pictures = ThreePictures();
  pictures[1].Data.resize(20);  // a damaged bitmap
  Start(pictures);
  Ticks(1);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(Shown(), 100);  // the previous picture stays
  Ticks(1);
  EXPECT_EQ(Shown(), 140);  // the next tick moves on to the following slot
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(EngineTest, BrokenPictureIsReportedAndFloatModeGoesOn) {
  settings_.FloatMode = 1;
  settings_.FloatSeconds = 3;
  std::vector<Slot> pictures = ThreePictures();
  pictures[1].Data.resize(20);
  Start(pictures);
  Seconds(3);
  Ticks(1);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(Shown(), 100);
  EXPECT_TRUE(form_->Timer2->Enabled());
  EXPECT_EQ(Show().SecondCount, 0);
  const TPoint before = At();
  Ticks(1);
  EXPECT_NE(At(), before);  // the previous picture keeps drifting
  Seconds(3);
  Ticks(1);
  EXPECT_EQ(Shown(), 140);
}

TEST_F(EngineTest, SlotsPointingOutsideTheFileFailBeforeTakingMemory) {
  settings_.RandomTimes = 1;
  settings_.RandomSeconds = 1;
  OpenSaver(ThreePictures());
  const formats::SaverSettings whole = SaverSettings;
  const struct {
    std::int32_t offset, size;
  } damaged[] = {{-10, 100}, {235, -1}, {235, 2000000000}, {2000000000, 10}};
  for (const auto& d : damaged) {
    SaverSettings = whole;
    SaverSettings.Pictures[1].Offset = d.offset;
    SaverSettings.Pictures[1].Size = d.size;
    if (form_ != nullptr) {
      form_->Release();
      Application->ProcessMessages();
    }
    StartShow();
    errors_.clear();
    Show().PictureIndex = 1;
    Ticks(1);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("outside the screen saver file"), std::string::npos) << errors_[0];
  }
}

TEST_F(EngineTest, NeverIndexesPastTheTenSlots) {
  settings_.RandomTimes = 1;
  settings_.RandomSeconds = 1;
  OpenSaver(ThreePictures());
  SaverSettings.PictureCount = 12;
  StartShow();
  Show().PictureIndex = 10;
  Ticks(1);  // slot 11 does not exist
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("no picture 11"), std::string::npos) << errors_[0];
}

TEST_F(EngineTest, AFillingPictureStillTurnsTheFloatAtTheEdges) {
  settings_.FloatMode = 1;
  Start({{"BIG.BMP", Picture(1000, 700)}, {"SMALL.BMP", Picture(100, 80)}});
  ASSERT_EQ(Image().Align(), TAlign::alClient);       // too large: it fills the panel
  EXPECT_TRUE(Show().MovingLeft && Show().MovingUp);  // as the activation leaves them
  Ticks(1);
  // It stands at the left and top edges, so the next picture floats right and down.
  EXPECT_FALSE(Show().MovingLeft);
  EXPECT_FALSE(Show().MovingUp);
  EXPECT_EQ(At(), (TPoint{0, 0}));
}

TEST_F(EngineTest, ABigJpegIsLoadedNoLargerThanItIsShown) {
  const struct {
    int width, height, boxWidth, boxHeight, scale;
  } scales[] = {
      {6000, 4000, 1920, 1080, 2},  // drawn 1620 x 1080: half is the smallest still as large
      {8000, 6000, 640, 480, 8},    // drawn 640 x 480: an eighth (1000 x 750) still is
      {1920, 1080, 1920, 1080, 1},  // fits: full size
      {3000, 2000, 0, 0, 1},        // no box given: full size
  };
  for (const auto& s : scales) {
    EXPECT_EQ(ReducedScale(s.width, s.height, s.boxWidth, s.boxHeight), s.scale)
        << s.width << " x " << s.height << " into " << s.boxWidth << " x " << s.boxHeight;
  }
  // On an 800 x 600 screen, 2000 x 1000 is drawn 800 x 400, and loaded at that size.
  Start({{"BIG.JPG", Picture<TJPEGBitmap>(2000, 1000)}});
  EXPECT_EQ(Shown(), 800);
  EXPECT_EQ(Image().Align(), TAlign::alClient);
  EXPECT_EQ(Image().DrawnRect(), Rect(0, 0, 800, 400));
  EXPECT_TRUE(errors_.empty());
}

namespace {

// A stage with no window behind it: it holds the picture's place and notes
// the loads and the timers the show asks for.
class BareStage final : public TSlideShowStage {
 public:
  const TSlideShow* Show = nullptr;
  bool LoadFails = false;
  std::vector<std::string> Steps;

  void LoadPicture() override {
    Steps.push_back("load " + std::to_string(Show->PictureIndex));
    if (LoadFails) {
      throw Exception("a damaged picture");
    }
  }
  TPoint StageSize() const override { return TPoint{200, 100}; }
  TRect PictureBounds() const override { return picture_; }
  bool PictureFillsPanel() const override { return false; }
  void MovePicture(int left, int top) override { picture_ = Bounds(left, top, 40, 20); }
  void SetPictureVisible(bool) override {}
  void RepaintStage() override {}
  void EnableStepTimer(bool enabled) override {
    Steps.push_back(enabled ? "step timer on" : "step timer off");
  }
  void EnableSecondsTimer(bool enabled) override {
    Steps.push_back(enabled ? "seconds timer on" : "seconds timer off");
  }
  void CaptureMouse() override {}

 private:
  TRect picture_ = Bounds(0, 0, 40, 20);
};

formats::SaverSettings ThreePictureSettings() {
  formats::SaverSettings settings = formats::NewProjectSettings();
  settings.PictureCount = 3;
  return settings;
}

}  // namespace

TEST(SlideShowTiming, TheDialogsSpeedsStepEvery1To101Milliseconds) {
  const struct {
    std::uint8_t floatMode;
    std::int32_t floatSpeed;
    std::int32_t interval;
  } cases[] = {
      {1, formats::FloatSpeedRange.Min, 101},
      {1, formats::NewProjectSettings().FloatSpeed, 10},  // a new project's speed
      {1, formats::FloatSpeedRange.Max, 1},
      {0, formats::FloatSpeedRange.Max, 1000},  // random mode counts seconds, whatever the speed
  };
  BareStage stage;
  for (const auto& c : cases) {
    formats::SaverSettings settings = ThreePictureSettings();
    settings.FloatMode = c.floatMode;
    settings.FloatSpeed = c.floatSpeed;
    EXPECT_EQ(TSlideShow(stage, settings).StepInterval(), c.interval)
        << int{c.floatMode} << " " << c.floatSpeed;
  }
}

TEST(SlideShowTiming, APictureChangeRestartsItsTimersPeriodEvenWhenTheLoadFails) {
  BareStage stage;
  formats::SaverSettings settings = ThreePictureSettings();
  settings.RandomSeconds = 1;
  settings.RandomTimes = 1;
  TSlideShow random(stage, settings);
  stage.Show = &random;
  random.Start();
  stage.Steps.clear();
  random.StepTimerTick();
  EXPECT_EQ(stage.Steps, (std::vector<std::string>{"load 2", "step timer off", "step timer on"}));

  settings.FloatMode = 1;
  settings.FloatSeconds = 2;
  TSlideShow floating(stage, settings);
  stage.Show = &floating;
  floating.Start();
  floating.SecondsTimerTick();
  floating.SecondsTimerTick();
  stage.Steps.clear();
  stage.LoadFails = true;
  EXPECT_THROW(floating.StepTimerTick(), Exception);
  EXPECT_EQ(stage.Steps,
            (std::vector<std::string>{"seconds timer off", "load 2", "seconds timer on"}));
  EXPECT_EQ(floating.SecondCount, 0);
}
