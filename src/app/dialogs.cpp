// Dialog descriptions.
