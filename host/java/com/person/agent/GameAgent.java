package com.person.agent;

import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;

/**
 * The host shell's receiver of the game's requests: every request arrives as
 * one text message through {@link #execTask(String)}. This harness of the
 * phone side records the messages and hands each to a responder, which plays
 * the host: it may call the game back through {@link GameJNI} from inside the
 * call, later, from another thread, or throw.
 */
public final class GameAgent {
    private static final List<String> messages = new ArrayList<>();
    private static Consumer<String> responder = message -> {};

    private GameAgent() {}

    public static void execTask(String message) {
        synchronized (messages) {
            messages.add(message);
        }
        responder.accept(message);
    }

    public static void setResponder(Consumer<String> answer) {
        responder = answer == null ? message -> {} : answer;
    }

    public static List<String> messages() {
        synchronized (messages) {
            return new ArrayList<>(messages);
        }
    }

    public static void clear() {
        synchronized (messages) {
            messages.clear();
        }
    }
}
