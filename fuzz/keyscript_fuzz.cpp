// Fuzz target: the key-script parser of the headless backend.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/key_script.h"
#include "platform/keycodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    KeyScript script;
    KeyScriptError error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (parse_key_script(text, script, error)) {
        for (const KeyScriptStep& step : script.steps)
            if ((step.kind == KeyScriptStep::Kind::key && (step.code < 0 || step.code > 0xFFFF)) ||
                key_script_text(script, step).size() != step.length)
                __builtin_trap();
    } else if (error.line < 1 || error.message.empty()) {
        __builtin_trap();
    }
    return 0;
}
