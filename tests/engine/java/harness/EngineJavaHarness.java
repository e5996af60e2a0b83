// Loads the native test library and lets it call back into Java through the
// engine's Java helper; exits 0 when every call arrived as it should.
public class EngineJavaHarness {
    static final String EXPECTED = "{ \"group\": \"ad\", \"func\": \"showVideoAd\", \"param\": {\"videoId\": 52018} } 麻将 \uD83C\uDC04";
    static int calls = 0;
    static String received = null;
    static String fromThread = null;

    public static void execTask(String message) {
        calls++;
        received = message;
    }

    public static void boom(String message) {
        throw new IllegalStateException("boom " + message);
    }

    static native boolean nativeRun(String expected);

    public static void main(String[] args) {
        System.load(args[0]);
        boolean ok = nativeRun(EXPECTED);
        if (!ok) {
            System.err.println("FAIL: the native checks failed");
            System.exit(1);
        }
        if (calls != 1 || !EXPECTED.equals(received)) {
            System.err.println("FAIL: execTask got " + calls + " calls, last " + received);
            System.exit(1);
        }
        if (!"线程".equals(fromThread)) {
            System.err.println("FAIL: the call from a native thread gave " + fromThread);
            System.exit(1);
        }
        System.out.println("engine java harness: all calls arrived");
    }
}
