import com.person.agent.GameJNI;

/** The class path holds no GameAgent: every request is logged and reported undelivered. */
final class NoAgentCases {
    private NoAgentCases() {}

    static void run() {
        BridgeHarness.run("requests without GameAgent reach no host", () -> {
            BridgeHarness.clearLog();
            String[] operations = {"getOnlineKey", "initInterstitialAd", "initVideoAd", "showInterstitialAd", "showAdVideo"};
            for (String operation : operations) {
                BridgeHarness.check(!BridgeHarness.request(operation, 52018), operation + " reported as not received");
            }
            BridgeHarness.checkEquals(5, BridgeHarness.countLog("---- JavaPlatform ----  ||  方法不存在：execTask"),
                                      "missing-method lines");
            BridgeHarness.checkEquals(0, BridgeHarness.countLog("---- JavaPlatform ----  ||  开始执行："), "no start lines");
        });

        BridgeHarness.run("without GameAgent the game is not on a phone", () -> {
            BridgeHarness.check(!BridgeHarness.isPhone(), "not on a phone");
        });

        BridgeHarness.run("callbacks still work without GameAgent", () -> {
            BridgeHarness.takeRewards();
            GameJNI.postReward(52019);
            BridgeHarness.checkEquals(new int[] {52019}, BridgeHarness.takeRewards(), "reward");
        });
    }
}
