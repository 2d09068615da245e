package com.pellmore.app;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayDeque;

/**
 * The desktop's stand-in for the phone around the Java side. The native side calls {@link #sync}
 * before every call with its simulated time and frame height, so banner loading follows the
 * game's clock and runs the same in every session (the wall clock would not), and it collects
 * the overlays asked for through {@link #takeOverlays} after every call.
 */
public final class DesktopHost {
  static final double BANNER_LOAD_SECONDS = 2.0;
  static final int BANNER_PIXELS_PER_1024 = 90;
  static final String ANALYTICS_LOG = "analytics.log";
  // Past the limit the log is cut to the whole lines of its last KEEP bytes, as the native side
  // does.
  static final long ANALYTICS_LOG_LIMIT = 1024 * 1024;
  static final long ANALYTICS_LOG_KEEP = 768 * 1024;
  // Frame steps of 1/60 s add up to a hair under whole seconds.
  private static final double TIME_TOLERANCE = 1e-6;

  private static double now;
  private static int frameHeight = 1024;
  private static String dataDir = "";
  private static final StringBuilder overlays = new StringBuilder();
  // The newest events, as the native side keeps them; the log has them all.
  static final int EVENTS_KEPT = 256;
  private static final ArrayDeque<String> events = new ArrayDeque<>();
  // The log being appended to, kept open so an event costs a write and not an open.
  private static Writer logOut;
  private static File logFile;
  private static long logSize;

  /** The SDK bridge's banner (one slot for top and bottom). */
  public static final Banner SDK_BANNER = new Banner();
  /** The AdMob manager's own banner. */
  public static final Banner ADMOB_BANNER = new Banner();

  // Overlay kinds for the desktop shell.
  public static final String TOP_BANNER = "top_banner";
  public static final String TOP_BANNER_HIDE = "top_banner_hide";
  public static final String INTERSTITIAL = "interstitial";
  public static final String REWARDED_VIDEO = "rewarded_video";
  public static final String REWARDED_INTERSTITIAL = "rewarded_interstitial";
  public static final String RECTANGLE_BANNER = "rectangle_banner";
  public static final String RECTANGLE_BANNER_HIDE = "rectangle_banner_hide";
  public static final String MORE_APPS = "more_apps";

  private DesktopHost() {}

  public static void sync(double simTime, int frameHeightPixels) {
    now = simTime;
    frameHeight = frameHeightPixels;
  }

  /** "" keeps analytics events in memory only. */
  public static void setDataDir(String dir) {
    dataDir = dir == null ? "" : dir;
    closeLog();
  }

  /** Overlay kinds asked for since the last call, one per line. */
  public static String takeOverlays() {
    String out = overlays.toString();
    overlays.setLength(0);
    return out;
  }

  /** The newest analytics events (at most EVENTS_KEPT), one per line. */
  public static String events() {
    return String.join("\n", events);
  }

  /** Back to a fresh start (tests share one VM). */
  public static void reset() {
    now = 0;
    frameHeight = 1024;
    dataDir = "";
    overlays.setLength(0);
    events.clear();
    closeLog();
    SDK_BANNER.hide();
    ADMOB_BANNER.hide();
  }

  public static void overlay(String kind) {
    overlays.append(kind).append('\n');
  }

  public static void logEvent(String name) {
    if (events.size() >= EVENTS_KEPT) events.removeFirst();
    events.addLast(name);
    if (dataDir.isEmpty()) return;
    File log = new File(dataDir, ANALYTICS_LOG);
    byte[] line = (name + "\n").getBytes(StandardCharsets.UTF_8);
    try {
      if (logOut == null || !log.equals(logFile)) {
        closeLog();
        logSize = log.length();
        logOut = new OutputStreamWriter(new FileOutputStream(log, true), StandardCharsets.UTF_8);
        logFile = log;
      }
      logOut.write(name);
      logOut.write('\n');
      logOut.flush();
    } catch (IOException e) {
      // Analytics never stop the game.
      closeLog();
      return;
    }
    logSize += line.length;
    if (logSize > ANALYTICS_LOG_LIMIT) {
      closeLog();
      trim(log);
    }
  }

  private static void closeLog() {
    if (logOut != null) {
      try {
        logOut.close();
      } catch (IOException e) {
        // Analytics never stop the game.
      }
    }
    logOut = null;
    logFile = null;
  }

  private static void trim(File log) {
    try (java.io.RandomAccessFile f = new java.io.RandomAccessFile(log, "rw")) {
      final long size = f.length();
      final long from = size - Math.min(ANALYTICS_LOG_KEEP, size);
      final byte[] tail = new byte[(int) (size - from)];
      f.seek(from);
      f.readFully(tail);
      int start = 0;
      while (start < tail.length && tail[start] != '\n') ++start;
      start = Math.min(start + 1, tail.length);
      f.seek(0);
      f.write(tail, start, tail.length - start);
      f.setLength(tail.length - start);
    } catch (IOException e) {
      // Analytics never stop the game.
    }
  }

  static int bannerPixelHeight() {
    return BANNER_PIXELS_PER_1024 * frameHeight / 1024;
  }

  /** A banner that counts as loaded a while after it was asked for. */
  public static final class Banner {
    private boolean requested;
    private double requestedAt;

    /** Asking again while one is up keeps the first request time. */
    public void request() {
      if (requested) return;
      requested = true;
      requestedAt = now;
    }

    public void hide() {
      requested = false;
    }

    /** Height in pixels, 0 until loaded. */
    public int height() {
      boolean loaded = requested && now - requestedAt >= BANNER_LOAD_SECONDS - TIME_TOLERANCE;
      return loaded ? bannerPixelHeight() : 0;
    }
  }
}
