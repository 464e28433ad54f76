-- An Ardour session with one of our plug-ins on a track: lists the presets Ardour sees, loads the
-- factory presets through Ardour's own preset call from the job's first one on, compares Ardour's
-- controls with each preset, automates the amount parameter, and saves the session.
--
--   ardour7-lua new-session.lua LUA_DIR JOB_FILE
local lua_dir, job_file = arg[1], arg[2]
local job = dofile (lua_dir .. "/job.lua")
local expectations = dofile (lua_dir .. "/expectations.lua")
local hosted = dofile (lua_dir .. "/hosted-plugin.lua")

local settings = job.read (job_file)
local write = job.results (settings.results)
local format = settings.format

-- The Tape section's amount, which both products have.
local automated_id = "heat"

local function factory_presets ()
	if format == "vst3" then
		return expectations.vst3_presets (settings.list ("vstpreset"))
	end
	return expectations.lv2_presets (settings.presets_ttl)
end

local function open_new_session ()
	assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "Ardour has no dummy audio backend")
	local session_dir = settings.session
	assert (create_session (session_dir, session_dir:match ("([^/]+)$"), 48000),
		"Ardour could not create a session in " .. session_dir)
end

local function plugin_info ()
	local info = hosted.find_plugin_info (format, settings.plugin)
	assert (info, "Ardour does not list " .. settings.plugin .. " (" .. format .. ")")
	-- A copy installed elsewhere on the machine must not stand in for the build's. (Ardour gives
	-- an LV2 no path, but LV2_PATH holds nothing else.)
	if format == "vst3" then
		assert (info.path:find (settings.staged, 1, true) == 1,
			"Ardour found " .. settings.plugin .. " at " .. info.path .. ", not in the build")
	end
	return info
end

local function set_of (names)
	local set = {}
	for _, name in ipairs (names) do
		set[name] = true
	end
	return set
end

local function names_not_in (names, set)
	local left = {}
	for _, name in ipairs (names) do
		if not set[name] then
			left[#left + 1] = name
		end
	end
	return left
end

-- Every factory preset must be in Ardour's list; anything else there is only mentioned.
local function report_listed_presets (info, presets)
	local listed, expected = {}, {}
	for record in info:get_presets (false):iter () do
		listed[#listed + 1] = record.label
	end
	for _, preset in ipairs (presets) do
		expected[#expected + 1] = preset.name
	end
	local missing = names_not_in (expected, set_of (listed))
	local extra = names_not_in (listed, set_of (expected))
	if #expected == 0 then
		missing = { "(the build wrote no factory preset files)" }
	end
	local detail = {}
	if #missing > 0 then
		detail[#detail + 1] = "missing: " .. table.concat (missing, ", ")
	end
	if #extra > 0 then
		detail[#detail + 1] = "also listed: " .. table.concat (extra, ", ")
	end
	write ("listed", #missing == 0 and "OK" or "FAIL", #listed, #expected, table.concat (detail, "; "))
end

-- Loads one preset the way Ardour's preset menu does and compares what the controls show.
local function load_and_compare (insert, view, preset, number)
	local plugin = insert:plugin (0)
	local record = plugin:preset_by_label (preset.name)
	if not record then
		write ("loaded", number, preset.name, "", "FAIL", "Ardour has no preset of this name")
		return false
	end
	write ("loading", number, preset.name)
	local start = ARDOUR.LuaAPI.monotonic_time ()
	local returned = plugin:load_preset (record)
	local ms = (ARDOUR.LuaAPI.monotonic_time () - start) / 1000
	hosted.settle ()

	local problems = {}
	if not returned then
		problems[#problems + 1] = "load_preset returned false"
	end
	if ms > tonumber (settings.load_limit_ms) then
		problems[#problems + 1] = string.format ("slower than %s ms", settings.load_limit_ms)
	end
	if not preset.values then
		problems[#problems + 1] = "the preset file holds no state of ours"
	else
		for _, mismatch in ipairs (hosted.mismatches (view, preset.values)) do
			problems[#problems + 1] = mismatch
		end
	end
	write ("loaded", number, preset.name, string.format ("%.1f", ms), #problems == 0 and "OK" or "FAIL",
		table.concat (problems, ", "))
	return returned
end

local function roll_for (seconds)
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	sleep (0.1)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	sleep (seconds)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	sleep (0.1)
end

-- Sets the amount by hand, then draws a rise from a quarter to three quarters of its range over
-- the first quarter second, plays past it, and expects the control to have followed the line.
local function automate_amount (view)
	local parameter = hosted.parameter (view, automated_id)
	local control = view.controls[automated_id]
	if not parameter or not control then
		write ("automation", "FAIL", automated_id .. " has no control in Ardour")
		return
	end
	local lower, upper = control:lower (), control:upper ()
	local function at (share)
		return lower + share * (upper - lower)
	end
	control:set_value (at (0.1), PBD.GroupControlDisposition.NoGroup)
	local list = control:alist ()
	list:add (Temporal.timepos_t (0), at (0.25), false, true)
	list:add (Temporal.timepos_t (Session:nominal_sample_rate () // 4), at (0.75), false, true)
	control:set_automation_state (ARDOUR.AutoState.Play)
	roll_for (0.5)

	local shown = hosted.shown_value (view, parameter)
	local wanted = hosted.in_units (view, parameter, at (0.75))
	local problems = {}
	if control:automation_state () ~= ARDOUR.AutoState.Play then
		problems[#problems + 1] = "automation state is not Play"
	end
	if not hosted.same_value (parameter, shown, wanted) then
		problems[#problems + 1] = string.format ("%s shows %s after playing, the automation says %s",
			automated_id, hosted.figure (shown), hosted.figure (wanted))
	end
	write ("automation", #problems == 0 and "OK" or "FAIL",
		#problems == 0 and string.format ("%s followed its automation to %s", automated_id, hosted.figure (shown))
			or table.concat (problems, ", "))
end

local function main ()
	open_new_session ()
	local info = plugin_info ()
	local insert = hosted.add_to_new_track (info)
	local parameters = expectations.parameters (settings.parameters)
	local view = hosted.view (insert, format, parameters)
	local presets = factory_presets ()
	local first = tonumber (settings.first)

	if first == 1 then
		report_listed_presets (info, presets)
	end

	-- The session is saved holding the last preset loaded here, or the defaults.
	local last_loaded = ""
	for number = first, #presets do
		if load_and_compare (insert, view, presets[number], number) then
			last_loaded = presets[number].name
		end
	end

	automate_amount (view)
	assert (Session:save_state ("", false, false, false, false, false) == 0, "Ardour could not save the session")
	write ("saved", last_loaded, automated_id, hosted.shown_values_text (view))
end

job.run (write, main)
