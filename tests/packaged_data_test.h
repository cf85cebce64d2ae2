#pragma once

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/log.h"
#include "services/flight_data.h"
#include "services/runtime_diagnostics.h"

namespace tolvane {

// A test suite over the packaged game data, loaded once for the suite with a quiet log.
class PackagedDataTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        log_ = new Log;
        log_->set_stderr_enabled(false);
        files_ = new ContentFiles(TOLVANE_CONTENT_DIR);
        diagnostics_ = new RuntimeDiagnostics;
        data_ = new FlightData(*files_, *log_, *diagnostics_);
    }
    static void TearDownTestSuite() {
        delete data_;
        delete diagnostics_;
        delete files_;
        delete log_;
    }

    static inline Log* log_ = nullptr;
    static inline ContentFiles* files_ = nullptr;
    static inline RuntimeDiagnostics* diagnostics_ = nullptr;
    static inline FlightData* data_ = nullptr;
};

}  // namespace tolvane
