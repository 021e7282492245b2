// mongo-wire is the MongoDB-wire server the store tests talk to: FerretDB embedded with its
// SQLite handler, listening on loopback only, telemetry off. It prints one line
// "READY <uri>" on standard output once it accepts connections, and stops when its standard
// input closes (so a test that dies never leaves it behind) or on SIGINT/SIGTERM.
package main

import (
	"bufio"
	"context"
	"flag"
	"fmt"
	"io"
	"log/slog"
	"net"
	"os"
	"os/signal"
	"path/filepath"
	"syscall"

	"github.com/FerretDB/FerretDB/ferretdb"
)

func main() {
	port := flag.Int("port", 0, "TCP port on 127.0.0.1 (0: any free port)")
	dataDir := flag.String("data", "", "folder for the SQLite files (required)")
	verbose := flag.Bool("verbose", false, "log FerretDB's own lines to standard error")
	flag.Parse()

	if *dataDir == "" {
		fmt.Fprintln(os.Stderr, "mongo-wire: -data is required")
		os.Exit(2)
	}
	if *port < 0 || *port > 65535 {
		fmt.Fprintln(os.Stderr, "mongo-wire: -port out of range")
		os.Exit(2)
	}
	abs, err := filepath.Abs(*dataDir)
	if err == nil {
		err = os.MkdirAll(abs, 0o700)
	}
	if err != nil {
		fmt.Fprintln(os.Stderr, "mongo-wire: data folder:", err)
		os.Exit(1)
	}

	level := slog.LevelError
	if *verbose {
		level = slog.LevelInfo
	}
	logger := slog.New(slog.NewTextHandler(os.Stderr, &slog.HandlerOptions{Level: level}))

	// Loopback only: the tests never expose the server to another host.
	f, err := ferretdb.New(&ferretdb.Config{
		Listener:  ferretdb.ListenerConfig{TCP: net.JoinHostPort("127.0.0.1", fmt.Sprint(*port))},
		Logger:    logger,
		Handler:   "sqlite",
		SQLiteURL: "file:" + filepath.ToSlash(abs) + "/",
	})
	if err != nil {
		fmt.Fprintln(os.Stderr, "mongo-wire:", err)
		os.Exit(1)
	}

	ctx, cancel := signal.NotifyContext(context.Background(), os.Interrupt, syscall.SIGTERM)
	defer cancel()
	go func() {
		_, _ = io.Copy(io.Discard, bufio.NewReader(os.Stdin))
		cancel()
	}()

	done := make(chan struct{})
	go func() {
		_ = f.Run(ctx)
		close(done)
	}()

	// MongoDBURI waits until the listener is bound, so READY means connections are accepted.
	fmt.Printf("READY %s\n", f.MongoDBURI())
	os.Stdout.Sync()
	<-done
}
