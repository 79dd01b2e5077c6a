// The settings and the state of a key heard through the sound input: the input, its
// level, the pitch and speed heard, and what the input says.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvo {

class SoundKeyBox : public QWidget {
    Q_OBJECT

public:
    explicit SoundKeyBox(QWidget* parent);

    QComboBox* CBSoundInput;
    QPushButton* BSoundRefresh;
    QProgressBar* PBLevel;
    QPushButton* BSayLevel;
    QLabel* LHeard;
    QLabel* LSoundState;

    // The input chosen: a device's name, or "" for the default input.
    std::string input() const;
    // Lists the inputs there are after "Default input"; the one chosen stays chosen
    // while it is there.
    void setInputs(const std::vector<std::string>& names);
    // Lists the inputs the system has, the first time it is asked: the sound system is
    // only started for a learner who chooses this key.
    void listInputs();
    // Whether the machine has any input at all.
    bool anyInput() const { return anyInput_; }

    // The level heard, in dB below full scale; -120 or less: nothing.
    void showLevel(double db);
    // The pitch and the speed heard; nothing while they are not known.
    void showHeard(std::optional<double> pitchHz, std::optional<double> wpm);
    void showState(const QString& text);
    // What "Say the level" speaks: the level, what is heard, the state.
    QString levelInWords() const;

    // The lowest level the meter shows.
    static constexpr double kFloorDb = -60;

signals:
    // Another input, or Refresh: the input opens again.
    void inputChanged();

private:
    double levelDb_ = -120;
    bool anyInput_ = false;
    bool listed_ = false;
};

} // namespace kelvo
