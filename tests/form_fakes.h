// Fakes of the dialogs, the document opener and the settings store, shared by the tests of the
// window logic without a toolkit and by the Qt window tests. Plain C++: no toolkit and no test
// framework, so that both kinds of test can use them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/forms/document_opener.h"
#include "app/forms/message_dialogs.h"
#include "platform/settings_store.h"

namespace hofblick {

struct ShownDialog {
    std::string message;
    MessageKind kind;
    DialogButtons buttons;
    std::int32_t defaultIndex;
};

// Records every dialog and answers with the pre-set results in turn; a dialog with OK needs no
// pre-set answer.
class ScriptedDialogs : public MessageDialogs {
  public:
    std::vector<ShownDialog> shown;
    std::deque<DialogAnswer> answers;

    DialogAnswer ShowMessageDialog(const std::string& message, MessageKind kind,
                                   DialogButtons buttons, std::int32_t defaultIndex) override {
        shown.push_back({message, kind, buttons, defaultIndex});
        if (!answers.empty()) {
            const DialogAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return buttons.Contains(DialogButton::OK) ? DialogAnswer::Ok : DialogAnswer::None;
    }
};

// Records the message of every dialog and answers OK.
class RecordingDialogs : public MessageDialogs {
  public:
    std::vector<std::string> shown;
    DialogAnswer ShowMessageDialog(const std::string& message, MessageKind, DialogButtons,
                                   std::int32_t) override {
        shown.push_back(message);
        return DialogAnswer::Ok;
    }
};

// Records what is opened and answers at once: opened, unless `nothingOpens`.
class RecordingOpener : public DocumentOpener {
  public:
    std::vector<std::string> opened;
    bool nothingOpens = false;
    void Open(const std::string& path, std::function<void(bool)> done) override {
        opened.push_back(path);
        done(!nothingOpens);
    }
};

// Opens nothing and answers at once that nothing opened.
class NoOpener : public DocumentOpener {
  public:
    void Open(const std::string&, std::function<void(bool)> done) override { done(false); }
};

// Settings in memory; Save fails while `writable` is false.
class MemoryStore : public SettingsStore {
  public:
    SettingValues values;
    bool writable = true;
    int saves = 0;
    SettingValues Load() const override { return values; }
    bool Save(const SettingValues& v) override {
        if (!writable) return false;
        values = v;
        ++saves;
        return true;
    }
};

}  // namespace hofblick
