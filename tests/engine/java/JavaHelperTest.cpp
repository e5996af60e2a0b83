// The Java helper in a process without a Java VM: every lookup is "not found".
#include <gtest/gtest.h>

#include "engine/java/JavaHelper.h"

using engine::JavaHelper;

TEST(JavaHelperTest, WithoutAJavaVmNothingIsFoundAndNothingIsCalled) {
    EXPECT_FALSE(JavaHelper::HasJavaVM());
    EXPECT_FALSE(JavaHelper::FindStaticMethod("com/person/agent/GameAgent", "execTask", "(Ljava/lang/String;)V"));
    EXPECT_FALSE(JavaHelper::CallStaticVoidMethodWithString("com/person/agent/GameAgent", "execTask", "{}"));
    JavaHelper::ReleaseClasses();
}
