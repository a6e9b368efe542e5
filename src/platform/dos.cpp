// DOS services on the host.
