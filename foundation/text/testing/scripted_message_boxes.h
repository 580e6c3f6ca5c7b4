#pragma once
// A message-box back end for tests: records every box and answers from a script. Installed
// for its lifetime.

#include <deque>
#include <string>
#include <vector>

#include "foundation/text/message_box.h"

namespace foundation {

struct ShownMessageBox {
    MessageBoxOwner owner;
    std::u16string text;
    std::u16string caption;
    uint32_t style;
};

class ScriptedMessageBoxes : public MessageBoxLayer {
  public:
    ScriptedMessageBoxes() : previous_(SetMessageBoxLayer(this)) {}
    ~ScriptedMessageBoxes() override { SetMessageBoxLayer(previous_); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    // The answers of the next boxes, in order; once used up, every box answers IDOK.
    void Answer(std::initializer_list<int32_t> answers) { answers_.insert(answers_.end(), answers); }
    const std::vector<ShownMessageBox>& Shown() const { return shown_; }

    int32_t Show(MessageBoxOwner owner, std::u16string_view text, std::u16string_view caption,
                 uint32_t style) override {
        shown_.push_back({owner, std::u16string(text), std::u16string(caption), style});
        if (answers_.empty()) return IDOK;
        int32_t answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

  private:
    MessageBoxLayer* previous_;
    std::deque<int32_t> answers_;
    std::vector<ShownMessageBox> shown_;
};

}  // namespace foundation
