import com.person.agent.GameAgent;
import com.person.agent.GameJNI;
import com.vkt.tolv.single.tolvSingle;
import java.util.List;

/** The cases with the host's GameAgent class on the class path. */
final class AgentCases {
    private AgentCases() {}

    static final String START =
            "{ \"group\": \"common\", \"func\": \"getOnlineKey\", \"param\": {} }";
    static final String INIT_INTERSTITIAL =
            "{ \"group\": \"ad\", \"func\": \"initInterestitialAd\", \"param\": {} }";
    static final String INIT_VIDEO = "{ \"group\": \"ad\", \"func\": \"initVideoAd\", \"param\": {} }";
    static final String SHOW_INTERSTITIAL = "{ \"group\": \"ad\", \"func\": \"showInterstitialAd\", \"param\": {} }";

    static String video(int id) {
        return "{ \"group\": \"ad\", \"func\": \"showVideoAd\", \"param\": {\"videoId\": " + id + "} }";
    }

    static void run() {
        final tolvSingle activity = new tolvSingle();

        BridgeHarness.run("with the host's GameAgent the game is on a phone", () -> {
            BridgeHarness.check(BridgeHarness.isPhone(), "on a phone");
        });

        BridgeHarness.run("start-up sends its three requests in order", () -> {
            GameAgent.clear();
            BridgeHarness.check(BridgeHarness.request("startUp", 0), "start-up ran");
            BridgeHarness.checkEquals(List.of(START, INIT_INTERSTITIAL, INIT_VIDEO), GameAgent.messages(), "messages");
        });

        BridgeHarness.run("every request has its exact text and reports delivery", () -> {
            GameAgent.clear();
            BridgeHarness.clearLog();
            String[] operations = {"getOnlineKey", "initInterstitialAd", "initVideoAd", "showInterstitialAd",
                                   "showAdVideo", "showAdVideo", "showAdVideo"};
            int[] arguments = {0, 0, 0, 0, 52018, 52019, 52014};
            for (int i = 0; i < operations.length; i++) {
                BridgeHarness.check(BridgeHarness.request(operations[i], arguments[i]), operations[i] + " delivered");
            }
            BridgeHarness.checkEquals(List.of(START, INIT_INTERSTITIAL, INIT_VIDEO, SHOW_INTERSTITIAL, video(52018),
                                              video(52019), video(52014)),
                                      GameAgent.messages(), "messages");
            BridgeHarness.checkEquals(7, BridgeHarness.countLog("---- JavaPlatform ----  ||  结束执行："), "finished lines");
        });

        BridgeHarness.run("a reward answered inside execTask arrives before the request returns", () -> {
            BridgeHarness.takeRewards();
            final int[] seenInside = {-1};
            GameAgent.setResponder(message -> {
                GameJNI.postReward(52018);
                seenInside[0] = BridgeHarness.pending();
            });
            BridgeHarness.check(BridgeHarness.request("showAdVideo", 52018), "delivered");
            GameAgent.setResponder(null);
            BridgeHarness.checkEquals(new int[] {52018}, BridgeHarness.takeRewards(), "rewards");
            BridgeHarness.checkEquals(0, seenInside[0], "nothing queued on the engine thread");
        });

        BridgeHarness.run("rewards keep their value", () -> {
            BridgeHarness.takeRewards();
            GameJNI.postReward(52019);
            GameJNI.postReward(-1);
            GameJNI.postReward(2147483647);
            BridgeHarness.checkEquals(new int[] {52019, -1, 2147483647}, BridgeHarness.takeRewards(), "rewards");
        });

        BridgeHarness.run("a reward from another Java thread waits for the next frame", () -> {
            BridgeHarness.takeRewards();
            Thread host = new Thread(() -> {
                GameJNI.postReward(52019);
                GameJNI.initOnlineKey(7, 8, 9);
                activity.nativePause();
            }, "host-video-thread");
            host.start();
            host.join();
            BridgeHarness.checkEquals(new int[0], BridgeHarness.takeRewards(), "nothing before the frame");
            BridgeHarness.checkEquals(3, BridgeHarness.pending(), "queued");
            BridgeHarness.check(!BridgeHarness.pausedFor(true), "not paused before the frame");
            BridgeHarness.runFrame();
            BridgeHarness.checkEquals(new int[] {52019}, BridgeHarness.takeRewards(), "delivered by the frame");
            BridgeHarness.checkEquals(9, BridgeHarness.configs()[6], "main count");
            BridgeHarness.check(BridgeHarness.pausedFor(true), "host pause applied");
            // The queue drains while paused too: a resume from another thread arrives.
            Thread resume = new Thread(activity::nativeResume);
            resume.start();
            resume.join();
            BridgeHarness.runFrame();
            BridgeHarness.check(!BridgeHarness.pausedFor(true), "host resume applied");
        });

        BridgeHarness.run("the activity's resume leaves the game's own pause", () -> {
            activity.nativePause();
            BridgeHarness.gamePause(true);
            activity.nativeResume();
            BridgeHarness.check(BridgeHarness.pausedFor(false), "still paused by the game");
            BridgeHarness.check(!BridgeHarness.pausedFor(true), "host reason gone");
            BridgeHarness.gamePause(false);
        });

        BridgeHarness.run("thresholds, music and press flags", () -> {
            BridgeHarness.clearLog();
            GameJNI.initOnlineKey(2, 3, 4);
            BridgeHarness.check(BridgeHarness.countLog(
                    "result_count------>2,select_count------>3,main_count------->4") == 1, "threshold line");
            BridgeHarness.forget("isMusic");
            GameJNI.isMusice(true, false);
            BridgeHarness.checkEquals(new int[] {1, 0, 0, 0, 2, 3, 4, -1}, BridgeHarness.configs(), "music wish only in memory");
            GameJNI.isMusice(false, true);
            BridgeHarness.checkEquals(new int[] {0, 1, 0, 0, 2, 3, 4, 0}, BridgeHarness.configs(), "music wish stored");
            GameJNI.isMusice(true, true);
            GameJNI.postPress(true, false);
            BridgeHarness.checkEquals(new int[] {1, 1, 1, 0, 2, 3, 4, 1}, BridgeHarness.configs(), "press flags");
            GameJNI.postPress(false, true);
            BridgeHarness.checkEquals(new int[] {1, 1, 0, 1, 2, 3, 4, 1}, BridgeHarness.configs(), "press flags again");
            GameJNI.isDebug();
        });

        BridgeHarness.run("channels", () -> {
            String prefix = "channels------------->";
            for (String text : BridgeHarness.texts()) {
                GameJNI.setChannel(text);
                BridgeHarness.checkEquals(BridgeHarness.utf8(prefix + text), BridgeHarness.lastLogLine(prefix),
                                          "channel of " + text.length() + " chars");
            }
            int lines = BridgeHarness.countLog(prefix);
            GameJNI.setChannel(null);
            BridgeHarness.checkEquals(lines, BridgeHarness.countLog(prefix), "null logs no channel");
        });

        BridgeHarness.run("upload results", () -> {
            String[][] keys = {{"record_version", "plain"}, {"record_version_trqm", "trqm"}};
            for (String[] key : keys) {
                for (String text : BridgeHarness.texts()) {
                    if (key[1].equals("plain")) activity.nativeSetUploadResult(text);
                    else activity.nativeSetUploadResultTRQM(text);
                    BridgeHarness.checkEquals(BridgeHarness.utf8(text), BridgeHarness.stored(key[0]),
                                              key[0] + " of " + text.length() + " chars");
                }
                // Null keeps what was stored; an unpaired surrogate is a replacement mark.
                if (key[1].equals("plain")) activity.nativeSetUploadResult(null);
                else activity.nativeSetUploadResultTRQM(null);
                String last = BridgeHarness.texts()[4];
                BridgeHarness.checkEquals(BridgeHarness.utf8(last), BridgeHarness.stored(key[0]), key[0] + " after null");
                if (key[1].equals("plain")) activity.nativeSetUploadResult("v\uD800x");
                else activity.nativeSetUploadResultTRQM("v\uD800x");
                BridgeHarness.checkEquals(BridgeHarness.utf8("v\uFFFDx"), BridgeHarness.stored(key[0]), key[0] + " lone surrogate");
            }
        });

        BridgeHarness.run("string entries leave a pending exception alone", () -> {
            BridgeHarness.check(BridgeHarness.entriesLeavePendingExceptionsAlone(activity), "entries did nothing");
        });

        BridgeHarness.run("an execTask that throws is a request not received", () -> {
            BridgeHarness.clearLog();
            GameAgent.setResponder(message -> {
                throw new IllegalStateException("no video today");
            });
            BridgeHarness.check(!BridgeHarness.request("showAdVideo", 52019), "reported as not received");
            GameAgent.setResponder(null);
            BridgeHarness.checkEquals(0, BridgeHarness.countLog("---- JavaPlatform ----  ||  结束执行："), "no finished line");
            BridgeHarness.check(BridgeHarness.request("showAdVideo", 52019), "the next request goes through");
        });

        BridgeHarness.run("ten thousand requests in one native call", () -> {
            GameAgent.clear();
            BridgeHarness.checkEquals(10_000, BridgeHarness.requestMany(10_000, 52016), "delivered");
            List<String> messages = GameAgent.messages();
            BridgeHarness.checkEquals(10_000, messages.size(), "received");
            BridgeHarness.checkEquals(video(52016), messages.get(9_999), "last text");
        });

        BridgeHarness.run("ten thousand callbacks from Java", () -> {
            BridgeHarness.takeRewards();
            for (int i = 0; i < 10_000; i++) {
                GameJNI.postReward(i);
                GameJNI.setChannel("c");
            }
            BridgeHarness.checkEquals(10_000, BridgeHarness.takeRewards().length, "rewards");
        });
    }
}
