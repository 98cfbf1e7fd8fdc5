#include <gtest/gtest.h>
#include "qt/App.h"
TEST(Front, Builds) { qt::App app; app.start(); }
