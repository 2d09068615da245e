package com.pellmore.testing;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Shared by the test doubles of the Java side: records every call and answers with what the
 * native test set. The native test reads and steers it through these static methods.
 */
public final class CallLog {
  private static final List<String> calls = new ArrayList<>();
  private static final Map<String, String> results = new HashMap<>();
  private static final Set<String> throwing = new HashSet<>();

  private CallLog() {}

  /** Every call since the last reset, one per line: Class.method(args), strings quoted. */
  public static String recorded() {
    return String.join("\n", calls);
  }

  public static void reset() {
    calls.clear();
    results.clear();
    throwing.clear();
  }

  /** What "Class.method" returns from now on; null makes a String method return null. */
  public static void setResult(String method, String value) {
    results.put(method, value);
  }

  /** "Class.method" throws after recording its call. */
  public static void throwFrom(String method) {
    throwing.add(method);
  }

  static void record(String method, Object... args) {
    StringBuilder line = new StringBuilder(method).append('(');
    for (int i = 0; i < args.length; i++) {
      if (i > 0) line.append(',');
      if (args[i] instanceof String) {
        line.append('"').append(args[i]).append('"');
      } else {
        line.append(args[i]);
      }
    }
    calls.add(line.append(')').toString());
    if (throwing.contains(method)) throw new IllegalStateException(method + " was told to throw");
  }

  public static void call(String method, Object... args) {
    record(method, args);
  }

  public static String callString(String method) {
    record(method);
    return results.containsKey(method) ? results.get(method) : "";
  }

  public static int callInt(String method) {
    record(method);
    String value = results.get(method);
    return value == null ? 0 : Integer.parseInt(value);
  }
}
