// Looked up for the first time from a thread that Java did not start.
public class EngineJavaHarnessPeer {
    public static void execTask(String message) {
        EngineJavaHarness.fromThread = message;
    }
}
