import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * Loads the game's bridge library into this Java VM (run with -Xcheck:jni)
 * and plays the phone's host shell against it: the requests that arrive at
 * com.person.agent.GameAgent and the callbacks through GameJNI and the
 * activity. Usage: BridgeHarness BRIDGE_LIBRARY HARNESS_LIBRARY agent|no-agent.
 * Prints one line per case and exits 1 when any failed.
 */
public class BridgeHarness {
    static native void startEngine();
    static native boolean request(String operation, int argument);
    static native int requestMany(int count, int videoId);
    static native void runFrame();
    static native int pending();
    static native int[] takeRewards();
    static native int[] configs();
    static native byte[] stored(String key);
    static native void forget(String key);
    static native byte[] lastLogLine(String prefix);
    static native int countLog(String prefix);
    static native void clearLog();
    static native boolean isPhone();
    static native boolean pausedFor(boolean host);
    static native void gamePause(boolean pause);
    static native boolean entriesLeavePendingExceptionsAlone(Object activity);

    static int failures = 0;
    static String currentCase = "";

    static void check(boolean condition, String what) {
        if (!condition) {
            failures++;
            System.out.println("FAIL: " + currentCase + ": " + what);
        }
    }

    static void checkEquals(Object expected, Object actual, String what) {
        boolean same = expected == null ? actual == null
                : expected instanceof int[] ? Arrays.equals((int[]) expected, (int[]) actual)
                : expected instanceof byte[] ? Arrays.equals((byte[]) expected, (byte[]) actual)
                : expected.equals(actual);
        if (!same) {
            failures++;
            System.out.println("FAIL: " + currentCase + ": " + what + ": expected " + show(expected) + ", got " + show(actual));
        }
    }

    static String show(Object value) {
        if (value instanceof int[]) return Arrays.toString((int[]) value);
        if (value instanceof byte[]) {
            String text = new String((byte[]) value, StandardCharsets.UTF_8);
            return text.length() > 80 ? text.substring(0, 80) + "... (" + text.length() + " chars)" : text;
        }
        return String.valueOf(value);
    }

    interface Case {
        void run() throws Exception;
    }

    static void run(String name, Case body) {
        currentCase = name;
        int before = failures;
        try {
            body.run();
        } catch (Throwable error) {
            failures++;
            System.out.println("FAIL: " + name + ": threw " + error);
        }
        System.out.println((failures == before ? "ok: " : "failed: ") + name);
    }

    static byte[] utf8(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    /** The texts every string entry is tried with (null apart). */
    static String[] texts() {
        StringBuilder longText = new StringBuilder();
        while (longText.length() < 100_000) longText.append("渠道a\uD83C\uDC04");
        longText.setLength(100_000);
        if (Character.isHighSurrogate(longText.charAt(99_999))) longText.setCharAt(99_999, 'z');
        return new String[] {"", "channel-7 ascii", "四川麻将 血战到底", "\uD83C\uDC04 mahjong tile", longText.toString()};
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        System.load(args[1]);
        startEngine();
        if (args.length > 2 && args[2].equals("no-agent")) {
            NoAgentCases.run();
        } else {
            AgentCases.run();
        }
        if (failures > 0) {
            System.out.println("bridge harness: " + failures + " checks failed");
            System.exit(1);
        }
        System.out.println("bridge harness: all cases passed");
    }
}
