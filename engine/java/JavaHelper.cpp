/*
 * Calls static Java methods from native code through JNI. JNI_OnLoad stores the VM and, when it
 * can get one, a class loader; lookups and calls then pass through Environment(), which attaches
 * the current thread if needed, then FindClass and FindStatic. Classes found are cached as global
 * references until ReleaseClasses, while method IDs are looked up on every call. A missing VM,
 * class or method makes the public calls return false.
 */
#include "engine/java/JavaHelper.h"

#include <jni.h>
#include <pthread.h>

#include <map>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {

namespace {

JavaVM* javaVm = nullptr;
jobject classLoader = nullptr;      // global reference
jmethodID loadClassMethod = nullptr;
// Keyed by the name as the caller wrote it, with slashes. The transparent comparator lets a
// string_view be looked up without building a string.
std::map<std::string, jclass, std::less<>>& Classes() {
    static std::map<std::string, jclass, std::less<>> classes;
    return classes;
}

// Clears a pending exception; answers whether there was one.
bool ClearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable error = env->ExceptionOccurred();
    // Must come before the calls below: JNI allows only a few functions while an exception is
    // pending, and FindClass or CallObjectMethod are not among them. The local reference taken
    // above keeps the exception object usable.
    env->ExceptionClear();
    std::string text = "unknown";
    if (error) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        if (throwable) {
            jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
            if (toString) {
                auto message = static_cast<jstring>(env->CallObjectMethod(error, toString));
                if (!env->ExceptionCheck() && message) {
                    const char* chars = env->GetStringUTFChars(message, nullptr);
                    if (chars) {
                        text = chars;
                        env->ReleaseStringUTFChars(message, chars);
                    }
                    env->DeleteLocalRef(message);
                }
            }
            // Asking for the text can itself throw; that second exception is dropped and the text
            // stays "unknown".
            env->ExceptionClear();
            env->DeleteLocalRef(throwable);
        }
        env->ExceptionClear();
        env->DeleteLocalRef(error);
    }
    DebugLog("JavaHelper: %s threw %s", what, text.c_str());
    return true;
}

// A thread-specific key whose destructor, DetachThread, runs when a thread that set a value ends.
pthread_key_t detachKey;
pthread_once_t detachKeyOnce = PTHREAD_ONCE_INIT;

void DetachThread(void*) {
    if (javaVm) javaVm->DetachCurrentThread();
}

JNIEnv* Environment() {
    if (!javaVm) return nullptr;
    JNIEnv* env = nullptr;
    // A thread that is already attached, such as one started by Java, gets its environment here
    // and never sets the key, so this code does not detach it.
    jint status = javaVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) {
        // As a daemon, so that the VM does not wait for this thread at exit,
        // and detached again when the thread ends.
        if (javaVm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            DebugLog("JavaHelper: cannot attach this thread to the Java VM");
            return nullptr;
        }
        pthread_once(&detachKeyOnce, [] { pthread_key_create(&detachKey, DetachThread); });
        // The value itself is not read back, but it must not be null: pthread runs the destructor
        // only for non-null values.
        pthread_setspecific(detachKey, env);
    } else if (status != JNI_OK) {
        DebugLog("JavaHelper: the Java VM gives no environment (status %d)", static_cast<int>(status));
        return nullptr;
    }
    return env;
}

jclass FindClass(JNIEnv* env, std::string_view className) {
    auto& classes = Classes();
    // Only successful lookups are cached, so a class that was not found is searched for again on
    // the next call.
    if (auto found = classes.find(className); found != classes.end()) return found->second;
    const std::string name(className);
    jclass local = env->FindClass(name.c_str());
    if (env->ExceptionCheck()) {
        // Expected on a thread that Java did not start: FindClass sees only the
        // system classes there. Try the loader kept from JNI_OnLoad before giving up.
        env->ExceptionClear();
        local = nullptr;
    }
    if (!local && classLoader && loadClassMethod) {
        // ClassLoader.loadClass wants dots where JNI's FindClass wants slashes: "java/lang/Thread"
        // becomes "java.lang.Thread".
        std::string dotted = name;
        for (char& c : dotted) {
            if (c == '/') c = '.';
        }
        jstring javaName = env->NewStringUTF(dotted.c_str());
        if (javaName && !ClearException(env, "NewStringUTF")) {
            local = static_cast<jclass>(env->CallObjectMethod(classLoader, loadClassMethod, javaName));
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                local = nullptr;
            }
            env->DeleteLocalRef(javaName);
        }
    }
    if (!local) {
        DebugLog("JavaHelper: class %s not found", name.c_str());
        return nullptr;
    }
    // A local reference is valid only on its own thread and until the native call returns, so the
    // cache needs a global one. Callers must not delete the class they get; the cache owns it.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    classes.emplace(name, global);
    return global;
}

jmethodID FindStatic(JNIEnv* env, jclass cls, std::string_view method, std::string_view signature) {
    const std::string name(method), sig(signature);
    jmethodID id = env->GetStaticMethodID(cls, name.c_str(), sig.c_str());
    // A missing method raises a Java exception as well as giving a null ID; it is cleared here so
    // that the caller can go on using JNI.
    if (ClearException(env, ("GetStaticMethodID " + name + sig).c_str())) return nullptr;
    return id;
}

// UTF-16 for NewString: NewStringUTF expects modified UTF-8, which differs for
// characters outside the basic plane and for NUL.
std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    for (char32_t c : DecodeUtf8(text)) {
        if (c >= 0x10000) {
            // Splits the code point into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
            // upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

}  // namespace

bool JavaHelper::HasJavaVM() { return javaVm != nullptr; }

bool JavaHelper::FindStaticMethod(std::string_view className, std::string_view methodName,
                                  std::string_view signature) {
    JNIEnv* env = Environment();
    if (!env) return false;
    jclass cls = FindClass(env, className);
    // The signature is part of the lookup, so a method of the right name with other parameters or
    // return type counts as not found.
    return cls && FindStatic(env, cls, methodName, signature);
}

bool JavaHelper::CallStaticVoidMethodWithString(std::string_view className, std::string_view methodName,
                                                std::string_view utf8Text) {
    JNIEnv* env = Environment();
    if (!env) return false;
    jclass cls = FindClass(env, className);
    if (!cls) return false;
    jmethodID method = FindStatic(env, cls, methodName, "(Ljava/lang/String;)V");
    if (!method) return false;
    const std::u16string text = ToUtf16(utf8Text);
    // The length is in UTF-16 units, not characters or bytes, and is passed explicitly, so a NUL
    // inside the text does not end it.
    jstring argument = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    if (!argument || ClearException(env, "NewString")) return false;
    env->CallStaticVoidMethod(cls, method, argument);
    // An exception thrown by the Java method is logged and turned into a false result instead of
    // staying pending on this thread.
    const bool threw = ClearException(env, std::string(methodName).c_str());
    // On a thread attached from native code no return to Java frees local references, so repeated
    // calls would pile them up until the thread detaches.
    env->DeleteLocalRef(argument);
    return !threw;
}

void JavaHelper::ReleaseClasses() {
    JNIEnv* env = Environment();
    auto& classes = Classes();
    if (env) {
        // Classes handed out earlier become invalid here. The class loader reference is kept, so a
        // later lookup can fill the cache again.
        for (auto& [name, cls] : classes) env->DeleteGlobalRef(cls);
    }
    classes.clear();
}

}  // namespace engine

// Called by the Java VM when it loads the library that holds the engine.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    using namespace engine;
    // Has to be set before Environment(), which returns null without it.
    javaVm = vm;
    JNIEnv* env = Environment();
    if (!env) return JNI_VERSION_1_6;
    // The loading thread's context class loader, for lookups from other threads.
    jclass threadClass = env->FindClass("java/lang/Thread");
    if (threadClass && !ClearException(env, "FindClass java/lang/Thread")) {
        jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
        jmethodID getLoader = env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
        if (current && getLoader && !ClearException(env, "Thread methods")) {
            jobject thread = env->CallStaticObjectMethod(threadClass, current);
            if (thread && !ClearException(env, "currentThread")) {
                jobject loader = env->CallObjectMethod(thread, getLoader);
                if (loader && !ClearException(env, "getContextClassLoader")) {
                    // Kept globally because it is used after this function returns and from other
                    // threads. If any step on the way here fails, it stays null and FindClass
                    // relies on the plain JNI lookup alone.
                    classLoader = env->NewGlobalRef(loader);
                    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
                    if (loaderClass && !ClearException(env, "FindClass java/lang/ClassLoader")) {
                        // FindClass needs both this ID and the loader, and skips the fallback when
                        // either is null.
                        loadClassMethod =
                            env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
                        ClearException(env, "GetMethodID loadClass");
                        env->DeleteLocalRef(loaderClass);
                    }
                    env->DeleteLocalRef(loader);
                }
                env->DeleteLocalRef(thread);
            }
        }
        ClearException(env, "JNI_OnLoad");
        env->DeleteLocalRef(threadClass);
    }
    // Returned even when no loader was found, so the library still loads; the value tells the VM
    // which JNI version is needed, the same one Environment() asks for.
    return JNI_VERSION_1_6;
}
